// Helpers of the editor's command tests: whether a PNG snapshot shows a given message box, a
// fake program on PATH or in a folder that keeps its arguments, and PATH kept and restored.
#pragma once

#include <string>

#include "model/configuration.h"

namespace command_test {

// True when the snapshot (a PNG of the current graphics mode) shows, at the screen centre, the
// very box MessageBox draws for text in lines of width characters and colours; otherwise false
// with what differs in why. Draws on the current screen and gives it back.
bool ShowsCentredMessage(const std::string& snapshot, const std::string& text, int width,
                         const ColourSet& colours, std::string& why);

// Writes an executable shell script at path that writes each of its arguments and a line end
// to argumentsFile, its standard input to inputFile (when not empty), and exits with status.
// It uses only the shell's own commands and /bin/cat, so it runs with any PATH.
void WriteFakeProgram(const std::string& path, const std::string& argumentsFile,
                      const std::string& inputFile, int status);

// The whole file as it stands ("" when it cannot be read).
std::string FileText(const std::string& path);

// Keeps PATH as it was at construction and puts it back at destruction.
class SavedPath {
  public:
    SavedPath();
    ~SavedPath();
    SavedPath(const SavedPath&) = delete;
    SavedPath& operator=(const SavedPath&) = delete;

  private:
    std::string path_;
};

} // namespace command_test
