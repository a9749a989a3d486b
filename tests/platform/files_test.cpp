// Safe file writing: devices, FIFOs, sockets, links, hard links, permissions, owners, full
// folders and interrupted writes, each on the one helper every writer uses.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/safe_writing_cases.h"

namespace {

using namespace safe_writing_test;

// How a WriteFile went as an exit code for AsUnprivileged: 0 when it succeeded, else the
// errno whose words its problem gives (EACCES, EPERM, ...).
int WriteStatus(const std::string& name, const std::string& contents) {
    const Problem problem = files::WriteFile(name, contents);
    if (!problem) return 0;
    for (int error = 1; error < 134; ++error)
        if (problem.reason == files::WriteErrorText(error)) return error;
    return 255;
}

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path().string() + "/files_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Open to the unprivileged user of the permission tests; not sticky, so that only the
        // helper's own rule stops a replacement of someone else's file.
        chmod(dir.c_str(), 0777);
    }
    void TearDown() override {
        chmod(dir.c_str(), 0777);
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.symlink_status().type() == fs::file_type::directory)
                chmod(entry.path().c_str(), 0777);
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

TEST_F(FilesTest, TheCasesEveryWriterPasses) {
    fs::create_directory(Path("cases"));
    ExpectSafeWriting(
        [](const std::string& name) { return !files::WriteFile(name, "content\r\n"); },
        Path("cases"));
}

TEST_F(FilesTest, NewFileIsCreatedWithTheUsualPermissionsAndNoTemporaryFile) {
    mode_t old = umask(022);
    ASSERT_EQ(files::WriteFile(Path("new.txt"), "hello\r\n").reason, "");
    umask(old);
    EXPECT_EQ(ReadAll(Path("new.txt")), "hello\r\n");
    EXPECT_EQ(LinkStat(Path("new.txt")).st_mode & 07777, 0644u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"new.txt"});
}

TEST_F(FilesTest, DevNullStaysADeviceForAnUnprivilegedWriter) {
    // Without privileges a replacement of /dev/null could only fail, so this is safe to try on
    // the real device; a link to it in a writable folder must stay a link as well.
    ASSERT_EQ(symlink("/dev/null", Path("to-null").c_str()), 0);
    EXPECT_EQ(AsUnprivileged([] { return WriteStatus("/dev/null", "report\r\n"); }), 0);
    EXPECT_EQ(AsUnprivileged([&] { return WriteStatus(Path("to-null"), "report\r\n"); }), 0);
    EXPECT_TRUE(S_ISCHR(LinkStat("/dev/null").st_mode));
    EXPECT_TRUE(S_ISLNK(LinkStat(Path("to-null")).st_mode));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"to-null"});
}

TEST_F(FilesTest, FifoIsWrittenInPlaceForItsReader) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0666), 0);
    std::string received;
    std::thread reader([&] { received = ReadAll(Path("pipe")); });
    const std::string contents(300000, 'p'); // more than a pipe holds at once
    EXPECT_EQ(files::WriteFile(Path("pipe"), contents).reason, "");
    reader.join();
    EXPECT_EQ(received, contents);
    EXPECT_TRUE(S_ISFIFO(LinkStat(Path("pipe")).st_mode));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"pipe"});
}

TEST_F(FilesTest, StandardOutputOnAPipeIsWrittenInPlace) {
    // "/OUT=/dev/stdout | lpr": the link's text ("pipe:[...]") names no file, but the name
    // stands for the pipe.
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        int pipe_[2];
        ASSERT_EQ(pipe(pipe_), 0);
        pid_t child = fork();
        if (child == 0) {
            close(pipe_[0]);
            dup2(pipe_[1], STDOUT_FILENO);
            close(pipe_[1]);
            _exit(WriteStatus(name, "through standard output\n"));
        }
        close(pipe_[1]);
        std::string received;
        char buffer[256];
        for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
        close(pipe_[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(received, "through standard output\n");
    }
}

TEST_F(FilesTest, SocketIsConnectedToAndWrittenInPlace) {
    int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = Path("sock");
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, name.c_str());
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 1), 0);
    std::string received;
    std::thread reader([&] {
        int client = accept(server, nullptr, nullptr);
        char buffer[4096];
        for (ssize_t n; (n = read(client, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
        close(client);
    });
    EXPECT_EQ(files::WriteFile(name, "through the socket\r\n").reason, "");
    reader.join();
    close(server);
    EXPECT_EQ(received, "through the socket\r\n");
    EXPECT_TRUE(S_ISSOCK(LinkStat(name).st_mode));
}

TEST_F(FilesTest, SymbolicLinksStayLinksAndTheirTargetGetsTheContent) {
    // A chain of a relative and an absolute link, as a user's "current.map" may be.
    fs::create_directory(Path("real"));
    WriteText(Path("real/work.map"), "old");
    chmod(Path("real/work.map").c_str(), 0600);
    ASSERT_EQ(symlink("real/work.map", Path("middle").c_str()), 0);
    ASSERT_EQ(symlink(Path("middle").c_str(), Path("current.map").c_str()), 0);
    ASSERT_EQ(files::WriteFile(Path("current.map"), "new").reason, "");
    EXPECT_TRUE(S_ISLNK(LinkStat(Path("current.map")).st_mode));
    EXPECT_TRUE(S_ISLNK(LinkStat(Path("middle")).st_mode));
    EXPECT_EQ(ReadAll(Path("real/work.map")), "new");
    EXPECT_EQ(LinkStat(Path("real/work.map")).st_mode & 07777, 0600u);
    EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"work.map"});
}

TEST_F(FilesTest, DanglingLinkGetsItsTargetCreated) {
    ASSERT_EQ(symlink("later.txt", Path("link").c_str()), 0);
    ASSERT_EQ(files::WriteFile(Path("link"), "made").reason, "");
    EXPECT_TRUE(S_ISLNK(LinkStat(Path("link")).st_mode));
    EXPECT_EQ(ReadAll(Path("later.txt")), "made");
}

TEST_F(FilesTest, LinkLoopIsRefused) {
    ASSERT_EQ(symlink("b", Path("a").c_str()), 0);
    ASSERT_EQ(symlink("a", Path("b").c_str()), 0);
    EXPECT_EQ(files::WriteFile(Path("a"), "x").reason, files::WriteErrorText(ELOOP));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FilesTest, HardLinkedFileIsWrittenInPlaceSoTheLinksStay) {
    WriteText(Path("one"), "a longer old content that the new one must replace whole");
    ASSERT_EQ(link(Path("one").c_str(), Path("two").c_str()), 0);
    ino_t inode = LinkStat(Path("one")).st_ino;
    ASSERT_EQ(files::WriteFile(Path("two"), "short").reason, "");
    EXPECT_EQ(ReadAll(Path("one")), "short");
    EXPECT_EQ(LinkStat(Path("one")).st_ino, inode);
    EXPECT_EQ(LinkStat(Path("two")).st_ino, inode);
    EXPECT_EQ(LinkStat(Path("one")).st_nlink, 2u);
    // And a longer content is complete too.
    const std::string longer(200000, 'L');
    ASSERT_EQ(files::WriteFile(Path("one"), longer).reason, "");
    EXPECT_EQ(ReadAll(Path("two")), longer);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"one", "two"}));
}

TEST_F(FilesTest, ReadOnlyFileIsRefusedWithPermissionDenied) {
    WriteText(Path("locked.txt"), "keep");
    chmod(Path("locked.txt").c_str(), 0444);
    EXPECT_EQ(AsUnprivileged([&] { return WriteStatus(Path("locked.txt"), "lost"); }), EACCES);
    EXPECT_EQ(ReadAll(Path("locked.txt")), "keep");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"locked.txt"});
    EXPECT_EQ(files::WriteErrorText(EACCES), "permission denied");
}

TEST_F(FilesTest, SomeoneElsesFileInAWritableFolderIsRefused) {
    // The folder lets the unprivileged user make and rename names, but the file is not theirs
    // to write: the shell's ">" would refuse, and so does the helper.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own a file the test user may not write";
    WriteText(Path("roots.txt"), "keep");
    chmod(Path("roots.txt").c_str(), 0644);
    EXPECT_EQ(AsUnprivileged([&] { return WriteStatus(Path("roots.txt"), "lost"); }), EACCES);
    EXPECT_EQ(ReadAll(Path("roots.txt")), "keep");
    EXPECT_EQ(LinkStat(Path("roots.txt")).st_uid, 0u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"roots.txt"});
}

TEST_F(FilesTest, ReplacementKeepsTheOwner) {
    uid_t uid;
    gid_t gid;
    if (geteuid() != 0 || !Nobody(uid, gid)) GTEST_SKIP() << "needs root to own another's file";
    WriteText(Path("theirs.txt"), "old");
    ASSERT_EQ(chown(Path("theirs.txt").c_str(), uid, gid), 0);
    chmod(Path("theirs.txt").c_str(), 0600);
    ASSERT_EQ(files::WriteFile(Path("theirs.txt"), "new").reason, "");
    struct stat info = LinkStat(Path("theirs.txt"));
    EXPECT_EQ(info.st_uid, uid);
    EXPECT_EQ(info.st_gid, gid);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadAll(Path("theirs.txt")), "new");
}

TEST_F(FilesTest, SharedWritableFileOfAnotherOwnerKeepsItsOwner) {
    // A group-writable file of another user: the writer may write it, but a replacement would
    // be the writer's own file, so the content is copied over instead.
    uid_t uid;
    gid_t gid;
    if (geteuid() != 0 || !Nobody(uid, gid)) GTEST_SKIP() << "needs root to own another's file";
    WriteText(Path("shared.txt"), "old");
    chmod(Path("shared.txt").c_str(), 0666);
    EXPECT_EQ(AsUnprivileged([&] { return WriteStatus(Path("shared.txt"), "new"); }), 0);
    EXPECT_EQ(ReadAll(Path("shared.txt")), "new");
    EXPECT_EQ(LinkStat(Path("shared.txt")).st_uid, 0u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"shared.txt"});
}

TEST_F(FilesTest, FileInAReadOnlyFolderIsCompletedElsewhereThenCopiedOver) {
    fs::create_directory(Path("ro"));
    fs::create_directory(Path("scratch"));
    chmod(Path("scratch").c_str(), 0777);
    WriteText(Path("ro/out.ps"), "old content");
    chmod(Path("ro/out.ps").c_str(), 0666);
    chmod(Path("ro").c_str(), 0555);
    const std::string scratch = Path("scratch");
    const std::string contents(150000, 'n');
    // Streamed: the old file keeps its content until the new one is complete in TMPDIR.
    EXPECT_EQ(AsUnprivileged([&] {
                  setenv("TMPDIR", scratch.c_str(), 1);
                  files::OutputFile output;
                  if (files::OpenOutput(output, Path("ro/out.ps"))) return 1;
                  std::fwrite(contents.data(), 1, contents.size(), output.file);
                  std::fflush(output.file);
                  if (Names(scratch).size() != 1 || ReadAll(Path("ro/out.ps")) != "old content")
                      return 2;
                  return files::FinishOutput(output) ? 3 : 0;
              }),
              0);
    EXPECT_EQ(ReadAll(Path("ro/out.ps")), contents);
    EXPECT_EQ(Names(Path("ro")), std::vector<std::string>{"out.ps"});
    EXPECT_TRUE(Names(scratch).empty());
}

TEST_F(FilesTest, NoRoomAnywhereLeavesTheOldFileWholeAndContentInMemoryNeedsNone) {
    // A read-only folder and no usable temporary folder: a streamed output cannot be opened, so
    // the old file is never touched (no truncating fallback); a content complete in memory is
    // written over the old file directly.
    fs::create_directory(Path("ro"));
    WriteText(Path("ro/out.ps"), "old content");
    chmod(Path("ro/out.ps").c_str(), 0666);
    chmod(Path("ro").c_str(), 0555);
    const std::string missing = Path("no such folder");
    EXPECT_EQ(AsUnprivileged([&] {
                  setenv("TMPDIR", missing.c_str(), 1);
                  files::OutputFile output;
                  return files::OpenOutput(output, Path("ro/out.ps")) ? output.error : 0;
              }),
              ENOENT);
    EXPECT_EQ(ReadAll(Path("ro/out.ps")), "old content");
    EXPECT_EQ(AsUnprivileged([&] {
                  setenv("TMPDIR", missing.c_str(), 1);
                  return WriteStatus(Path("ro/out.ps"), "new");
              }),
              0);
    EXPECT_EQ(ReadAll(Path("ro/out.ps")), "new");
    EXPECT_EQ(Names(Path("ro")), std::vector<std::string>{"out.ps"});
}

TEST_F(FilesTest, HardLinkedFileIsWrittenFromMemoryWithoutATemporaryFolder) {
    WriteText(Path("one"), "a longer old content");
    ASSERT_EQ(link(Path("one").c_str(), Path("two").c_str()), 0);
    const char* previous = std::getenv("TMPDIR");
    std::string kept = previous != nullptr ? previous : "";
    setenv("TMPDIR", Path("no such folder").c_str(), 1);
    bool written = !files::WriteFile(Path("one"), "new");
    if (previous != nullptr)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(Path("two")), "new");
    EXPECT_EQ(LinkStat(Path("one")).st_nlink, 2u);
}

TEST_F(FilesTest, RefusalsNameTheirReason) {
    fs::create_directory(Path("folder"));
    struct Case {
        std::string name;
        int error;
        std::string text;
    };
    const Case cases[] = {
        {Path("folder"), EISDIR, "is a directory"},
        {Path("no such folder/x.map"), ENOENT, "no such file or directory"},
        {"", ENOENT, "no such file or directory"},
    };
    for (const Case& c : cases) {
        const Problem problem = files::WriteFile(c.name, "x");
        EXPECT_EQ(problem.code, ProblemCode::CannotWrite) << c.name;
        EXPECT_EQ(problem.reason, files::WriteErrorText(c.error)) << c.name;
        EXPECT_EQ(problem.reason, c.text) << c.name;
    }
    EXPECT_EQ(Names(dir), std::vector<std::string>{"folder"});
}

TEST_F(FilesTest, AbandonedOutputLeavesTheOldFileAndNoTemporary) {
    WriteText(Path("old.txt"), "old");
    files::OutputFile output;
    ASSERT_EQ(files::OpenOutput(output, Path("old.txt")).reason, "");
    std::fputs("half of a new", output.file);
    files::AbandonOutput(output);
    EXPECT_EQ(output.file, nullptr);
    EXPECT_EQ(ReadAll(Path("old.txt")), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"old.txt"});
}

// A child that starts writing name (through a hard link when linked, so the temporary file
// lies in TMPDIR), reports through the pipe, and waits for the signal.
pid_t StartInterruptedWriter(const std::string& name, const std::string& scratch) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // As a program started from a terminal: a shell may have left the signals ignored.
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, SIG_DFL);
        setenv("TMPDIR", scratch.c_str(), 1);
        files::OutputFile output;
        if (files::OpenOutput(output, name)) _exit(1);
        std::string block(1 << 20, 'x');
        std::fwrite(block.data(), 1, block.size(), output.file);
        std::fflush(output.file);
        if (write(ready[1], "r", 1) != 1) _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c;
    ssize_t n = read(ready[0], &c, 1);
    close(ready[0]);
    return n == 1 ? child : -1;
}

TEST_F(FilesTest, TerminatingSignalsRemoveTheTemporaryFile) {
    fs::create_directory(Path("scratch"));
    for (bool linked : {false, true}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (linked ? ", hard-linked" : ""));
            WriteText(Path("out.ps"), "old");
            if (linked) {
                ASSERT_EQ(link(Path("out.ps").c_str(), Path("other").c_str()), 0);
            }
            pid_t child = StartInterruptedWriter(Path("out.ps"), Path("scratch"));
            ASSERT_GT(child, 0);
            // The temporary file exists while the write goes on...
            EXPECT_EQ(Names(linked ? Path("scratch") : dir).size(), linked ? 1u : 3u);
            kill(child, signal);
            int status = 0;
            waitpid(child, &status, 0);
            // ...and the signal ends the program as it would have, taking the file with it.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(ReadAll(Path("out.ps")), "old");
            std::vector<std::string> expected{"out.ps", "scratch"};
            if (linked) expected = {"other", "out.ps", "scratch"};
            EXPECT_EQ(Names(dir), expected);
            EXPECT_TRUE(Names(Path("scratch")).empty());
            fs::remove(Path("other"));
        }
    }
}

TEST_F(FilesTest, ATemporaryFileOfARelativeNameIsRemovedAfterTheFolderChanged) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        std::signal(SIGTERM, SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(1);
        files::OutputFile output;
        if (files::OpenOutput(output, "relative.txt")) _exit(1);
        if (chdir("/") != 0 || write(ready[1], "r", 1) != 1) _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(Names(dir).size(), 1u); // the temporary file
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(Names(dir).empty());
}

TEST_F(FilesTest, AProgramsOwnSignalHandlerIsKept) {
    // A program that handles SIGINT itself (to stop and save) keeps doing so during a write.
    static volatile sig_atomic_t caught = 0;
    struct sigaction action {
    }, previous{};
    action.sa_handler = [](int) { caught = 1; };
    sigaction(SIGINT, &action, &previous);
    files::OutputFile output;
    ASSERT_EQ(files::OpenOutput(output, Path("kept.txt")).reason, "");
    raise(SIGINT);
    EXPECT_EQ(caught, 1);
    std::fputs("complete", output.file);
    EXPECT_EQ(files::FinishOutput(output).reason, "");
    sigaction(SIGINT, &previous, nullptr);
    EXPECT_EQ(ReadAll(Path("kept.txt")), "complete");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"kept.txt"});
}

// What a command asks about before it writes a typed name: would it replace a file, and is
// the name the work file's own.
TEST_F(FilesTest, ReplacingAFileAndTheSameFileUnderOtherNames) {
    WriteText(Path("old.map"), "work");
    ASSERT_EQ(symlink("old.map", Path("link.map").c_str()), 0);
    ASSERT_EQ(link(Path("old.map").c_str(), Path("hard.map").c_str()), 0);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0666), 0);
    fs::create_directory(Path("sub"));
    EXPECT_TRUE(files::ReplacesAFile(Path("old.map")));
    EXPECT_TRUE(files::ReplacesAFile(Path("link.map")));
    EXPECT_FALSE(files::ReplacesAFile(Path("new.map")));
    EXPECT_FALSE(files::ReplacesAFile(Path("pipe")));
    EXPECT_FALSE(files::ReplacesAFile("/dev/null"));
    EXPECT_FALSE(files::ReplacesAFile(Path("sub")));
    EXPECT_FALSE(files::ReplacesAFile(""));

    for (const std::string& other :
         {Path("link.map"), Path("hard.map"), Path("sub/../old.map"), dir + "/./old.map"})
        EXPECT_TRUE(files::SameFile(Path("old.map"), other)) << other;
    EXPECT_FALSE(files::SameFile(Path("old.map"), Path("pipe")));
    // Names of files not there yet: the same when they would be the same.
    EXPECT_TRUE(files::SameFile(Path("sub/zuben.map"), Path("sub/../sub/zuben.map")));
    EXPECT_FALSE(files::SameFile(Path("sub/zuben.map"), Path("zuben.map")));
    const std::string here = fs::current_path().string();
    fs::current_path(dir);
    EXPECT_TRUE(files::SameFile("zuben.map", Path("zuben.map")));
    EXPECT_TRUE(files::SameFile("old.map", Path("link.map")));
    fs::current_path(here);
}

} // namespace
