// The file chooser: directory listing, the paged listing menu and the walk between directories.
// Names typed or listed only ever reach the file system calls, never a shell.
#include "toolkit/file_chooser.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/graphics.h"
#include "toolkit/dialogs.h"
#include "toolkit/mouse.h"

namespace {

inline constexpr int DirectoryInputLength = TextItemLength; // a path, not a drive letter
inline constexpr int TitleMargin = 40;    // pixels the listing needs beside its title
inline constexpr int DefaultFontCell = 8; // pixels per character of the default font

// Case-insensitive wildcard match of mask[m..] against name[n..].
bool MatchFrom(const std::string& mask, std::size_t m, const std::string& name, std::size_t n) {
    while (m < mask.size()) {
        // The star is tried against each remaining suffix of the name, the empty one included, so
        // "*.tif" against "a.tif" fails at k = 0 and succeeds at k = 1.
        if (mask[m] == '*') {
            for (std::size_t k = n; k <= name.size(); k++)
                if (MatchFrom(mask, m + 1, name, k)) return true;
            return false;
        }
        if (n >= name.size()) return false;
        if (mask[m] != '?' && std::tolower(static_cast<unsigned char>(mask[m])) !=
                                  std::tolower(static_cast<unsigned char>(name[n])))
            return false;
        m++;
        n++;
    }
    // A mask that is used up matches only if the name is used up too: "gel" does not match "gel1".
    return n == name.size();
}

// The title, shortened from the front so that the listing still fits on the screen.
std::string FittingTitle(const std::string& title) {
    // With GetMaxX() at 319 this gives (319 - 40) / 8 = 34 characters, or MenuTitleLength if that
    // is smaller. The lower bound of 4 keeps at least one character of the title after the three
    // dots.
    std::size_t most = static_cast<std::size_t>(
        std::clamp((gfx::GetMaxX() - TitleMargin) / DefaultFontCell, 4, MenuTitleLength));
    if (title.size() <= most) return title;
    return "..." + title.substr(title.size() - (most - 3));
}

// The name is as the directory holds it or as the user typed it, not the shortened cell text. With
// isDirectory set, ChooseFile goes on to list that directory.
struct ListResult {
    std::string name;
    bool isDirectory = false;
};

bool UsableChoice(const Choice& choice, const DirectoryListing& listing) {
    if (choice.help || choice.number > ListingMenuEntries) return false;
    if (choice.number == ListingPreviousEntry && listing.pageOffset == 0) return false;
    // The last page is aligned to the end of the list, so equality is enough to detect it. A list
    // shorter than a page gives a negative right side and passes; ListDirectory then brings the
    // offset back to 0.
    if (choice.number == ListingNextEntry &&
        listing.pageOffset == listing.entryCount - ListingPageEntries)
        return false;
    return true;
}

// Shows one directory until the user chooses a name, a directory, another directory to list
// or quits. The listing is read once; paging redraws the same item.
ListResult ListDirectory(int x, int y, const std::string& specification,
                         const std::string& directory, const std::string& mask,
                         const ColourSet& colours) {
    ListResult result;
    DirectoryListing listing;
    // Also fails when the directory opens but nothing in it qualifies. The error is left pending,
    // which makes ChooseFile return "".
    if (!ReadDirectoryListing(directory, mask, listing)) {
        SetPendingError(ErrorDirectory);
        return result;
    }
    MenuDefinition menu;
    std::string title = FittingTitle(specification);
    int handle = 0;
    bool done = false;
    while (!done) {
        FillListingMenu(listing, title, menu);
        HideMouseCursor();
        // Handle 0 means that the item is not open yet; later rounds draw into the same item, so
        // only one has to be removed at the end.
        if (handle == 0)
            handle = OpenMenuItem(x, y, menu, colours);
        else
            RedrawMenuItem(handle, menu, colours);
        ShowMouseCursor();
        // Without this wait, a button still held from clicking a paging entry would be read as the
        // next choice on the redrawn page.
        WaitMouseRelease();
        if (ShowPendingError(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2)) return ListResult{};

        Choice choice;
        do {
            // Passing the quit entry as the escape value makes Esc and "* quit *" take the same
            // branch below.
            choice = GetChoice(handle, ListingQuitEntry);
        } while (!UsableChoice(choice, listing));

        int k = choice.number;
        if (k <= ListingPageEntries) {
            int index = listing.pageOffset + k;
            // A click on a blank cell of a short page falls through here, and the loop draws the
            // same page again.
            if (index <= listing.entryCount) {
                result.name = listing.names[index];
                result.isDirectory = listing.isDirectory[index];
                done = true;
            }
        } else if (k == ListingQuitEntry) {
            result = ListResult{};
            done = true;
        } else if (k == ListingPreviousEntry) {
            listing.pageOffset = std::max(listing.pageOffset - ListingPageEntries, 0);
        } else if (k == ListingNextEntry) {
            listing.pageOffset += ListingPageEntries;
            // Pulls the offset back so that the last page is full: with five entries more than a
            // page, Next moves from 0 to 5 and the pages overlap.
            if (listing.pageOffset + ListingPageEntries >= listing.entryCount)
                listing.pageOffset = listing.entryCount - ListingPageEntries;
            listing.pageOffset = std::max(listing.pageOffset, 0);
        } else if (k == ListingChangeEntry) {
            // An empty answer still counts as a directory: ChooseFile appends nothing and lists
            // the same one again.
            result.name =
                InputText(choice.x, choice.y, "/", DirectoryInputLength, "enter drive", colours);
            result.isDirectory = true;
            done = true;
        }
    }
    // Drops whatever the loop left pending, so an error shown after this point comes from closing
    // the item.
    SetPendingError(ErrorNone);
    HideMouseCursor();
    RemoveItem(handle);
    ShowMouseCursor();
    WaitMouseRelease();
    ShowPendingError(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2);
    return result;
}

} // namespace

// Returns the directory joined with the chosen name, or "" after a quit or while an error is
// pending.
std::string ChooseFile(int x, int y, const std::string& specification, const ColourSet& colours) {
    std::string directory, mask;
    SplitSpecification(specification, directory, mask);
    ListResult chosen;
    for (;;) {
        // Normalising each round keeps the path from growing: choosing ".." in "/data/gels/" gives
        // "/data/gels/../", which becomes "/data/". It also guarantees the closing slash that the
        // joins and directory.back() rely on.
        directory = ExpandDirectory(directory);
        chosen = ListDirectory(x, y, directory + mask, directory, mask, colours);
        if (!chosen.isDirectory || CurrentPendingError().code != ErrorNone) break;
        // A typed absolute path replaces the directory; anything else lies below it.
        if (!chosen.name.empty() && chosen.name[0] == '/')
            directory = chosen.name;
        else
            directory += chosen.name;
        if (directory.back() != '/') directory += "/";
    }
    if (CurrentPendingError().code != ErrorNone || chosen.name.empty()) return "";
    return directory + chosen.name;
}

// Fills listing from index 1, directories before files, each group sorted by byte value. The
// directory must end in "/", because names are appended to it directly.
bool ReadDirectoryListing(const std::string& directory, const std::string& mask,
                          DirectoryListing& listing) {
    listing = DirectoryListing{};
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return false;
    std::vector<std::string> directories, files;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Hidden names are left out, but ".." must stay, as it is the listed way up.
        if (name[0] == '.' && name != "." && name != "..") continue;
        struct stat info;
        // stat follows symbolic links, so a link to a directory can be entered; a name whose stat
        // fails is treated as a file. Directories skip the mask, otherwise "*.tif" would hide the
        // way to other folders.
        bool isDirectory = stat((directory + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (isDirectory)
            directories.push_back(name);
        else if (MaskMatches(mask, name))
            files.push_back(name);
    }
    closedir(dir);
    std::sort(directories.begin(), directories.end());
    std::sort(files.begin(), files.end());
    for (const std::string& name : directories) {
        // The limit applies after sorting and to directories first, so when there are too many
        // entries the last files are the ones dropped.
        if (listing.entryCount == MaxDirectoryEntries) break;
        listing.entryCount++;
        listing.names[listing.entryCount] = name;
        listing.isDirectory[listing.entryCount] = true;
    }
    for (const std::string& name : files) {
        if (listing.entryCount == MaxDirectoryEntries) break;
        listing.entryCount++;
        listing.names[listing.entryCount] = name;
    }
    return listing.entryCount > 0;
}

bool MaskMatches(const std::string& mask, const std::string& name) {
    // Several masks, separated by ";", match a name when one of them does.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = mask.find(';', start);
        const std::string one = mask.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "*.*" is taken as every name, even one without a dot such as "README", which MatchFrom
        // alone would refuse.
        if (one == "*.*" || MatchFrom(one, 0, name, 0)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

void SplitSpecification(const std::string& specification, std::string& directory,
                        std::string& name) {
    std::size_t slash = specification.rfind('/');
    if (slash == std::string::npos) {
        directory.clear();
        name = specification;
    } else {
        directory = specification.substr(0, slash + 1);
        name = specification.substr(slash + 1);
    }
    if (name.empty()) name = "*";
}

std::string ExpandDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::path path = directory.empty() ? std::string(".") : directory;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    // Works on the text alone, so ".." after a symbolic link removes the link's name instead of
    // going to the parent of its target.
    std::string result = absolute.lexically_normal().string();
    if (result.empty() || result.back() != '/') result += "/";
    return result;
}

// The directory mark is added after the cut, so a shortened directory name keeps it.
std::string ListingCellText(const std::string& name, bool isDirectory) {
    std::string shown = name;
    if (static_cast<int>(shown.size()) > ListingCellLength)
        shown = shown.substr(0, ListingCellLength - 1) + "~";
    return isDirectory ? shown + "/" : shown;
}

void FillListingMenu(const DirectoryListing& listing, const std::string& title,
                     MenuDefinition& menu) {
    menu.title = title;
    menu.entryCount = ListingMenuEntries;
    menu.rows = ListingRows;
    menu.width = ListingCellLength;
    for (int k = 1; k <= ListingPageEntries; k++) {
        int index = listing.pageOffset + k;
        // Cells past the end must be blanked, because the same menu object is refilled for each
        // page and would keep the old names.
        menu.entries[k] = index <= listing.entryCount
                              ? ListingCellText(listing.names[index], listing.isDirectory[index])
                              : "";
    }
    menu.entries[ListingPreviousEntry] = std::string(1, '\x18');
    menu.entries[ListingNextEntry] = std::string(1, '\x19');
    menu.entries[ListingChangeEntry] = "chg. drive";
    menu.entries[ListingQuitEntry] = "* quit *";
}
