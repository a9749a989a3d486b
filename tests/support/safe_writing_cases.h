// The cases every writer of the suite must pass, run on any writer given as a function: a new
// file, an old file's permissions, a symbolic link, a hard link, a device, a FIFO and a file
// the user may not write. Also the unprivileged child the permission cases run in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace safe_writing_test {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline struct stat LinkStat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The uid and gid of an unprivileged user; a run as root does its permission tests as this
// user in a child process, since root may write any file.
inline bool Nobody(uid_t& uid, gid_t& gid) {
    const passwd* entry = getpwnam("nobody");
    if (entry == nullptr) return false;
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    return true;
}

// Runs body in a child process as an unprivileged user (when the tests run as root) and
// returns its exit code; a child that dies returns -1, one that cannot drop root 100.
inline int AsUnprivileged(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            uid_t uid;
            gid_t gid;
            if (!Nobody(uid, gid) || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
                setuid(uid) != 0)
                _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A writer under test: writes its content to name and says whether it succeeded. It writes
// the same content each time it is called.
using Writer = std::function<bool(const std::string& name)>;

// Runs every case on write inside folder (an empty folder of the test's own).
inline void ExpectSafeWriting(const Writer& write, const std::string& folder) {
    auto path = [&](const std::string& name) { return folder + "/" + name; };
    chmod(folder.c_str(), 0777); // open to the unprivileged user of the permission case

    // A new file, and the content every other case must give.
    ASSERT_TRUE(write(path("new")));
    const std::string content = ReadAll(path("new"));
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(Names(folder), std::vector<std::string>{"new"});
    fs::remove(path("new"));

    {
        SCOPED_TRACE("an old file keeps its permissions");
        WriteText(path("old"), "old");
        chmod(path("old").c_str(), 0640);
        EXPECT_TRUE(write(path("old")));
        EXPECT_EQ(ReadAll(path("old")), content);
        EXPECT_EQ(LinkStat(path("old")).st_mode & 07777, 0640u);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"old"});
        fs::remove(path("old"));
    }
    {
        SCOPED_TRACE("a symbolic link stays a link, its target gets the content");
        fs::create_directory(path("real"));
        WriteText(path("real/target"), "old");
        fs::create_symlink("real/target", path("link"));
        EXPECT_TRUE(write(path("link")));
        EXPECT_TRUE(S_ISLNK(LinkStat(path("link")).st_mode));
        EXPECT_EQ(ReadAll(path("real/target")), content);
        EXPECT_EQ(Names(path("real")), std::vector<std::string>{"target"});
        fs::remove_all(path("real"));
        fs::remove(path("link"));
    }
    {
        SCOPED_TRACE("a hard-linked file is written in place, both names keep it");
        WriteText(path("one"), "old");
        fs::create_hard_link(path("one"), path("two"));
        ino_t inode = LinkStat(path("one")).st_ino;
        EXPECT_TRUE(write(path("two")));
        EXPECT_EQ(LinkStat(path("two")).st_ino, inode);
        EXPECT_EQ(LinkStat(path("one")).st_nlink, 2u);
        EXPECT_EQ(ReadAll(path("one")), content);
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"one", "two"}));
        fs::remove(path("one"));
        fs::remove(path("two"));
    }
    {
        SCOPED_TRACE("a device stays a device");
        // A null device of the test's own, so that a faulty writer cannot replace /dev/null.
        if (mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            EXPECT_TRUE(write(path("null")));
            EXPECT_TRUE(S_ISCHR(LinkStat(path("null")).st_mode));
            EXPECT_EQ(Names(folder), std::vector<std::string>{"null"});
            fs::remove(path("null"));
        }
    }
    {
        SCOPED_TRACE("a FIFO is written for its reader and stays a FIFO");
        ASSERT_EQ(mkfifo(path("pipe").c_str(), 0666), 0);
        std::string received;
        std::thread reader([&] { received = ReadAll(path("pipe")); });
        EXPECT_TRUE(write(path("pipe")));
        reader.join();
        EXPECT_EQ(received, content);
        EXPECT_TRUE(S_ISFIFO(LinkStat(path("pipe")).st_mode));
        fs::remove(path("pipe"));
    }
    {
        SCOPED_TRACE("a file the user may not write is refused and kept");
        WriteText(path("locked"), "keep");
        chmod(path("locked").c_str(), 0444);
        EXPECT_EQ(AsUnprivileged([&] { return write(path("locked")) ? 0 : 1; }), 1);
        EXPECT_EQ(ReadAll(path("locked")), "keep");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"locked"});
        fs::remove(path("locked"));
    }
}

} // namespace safe_writing_test
