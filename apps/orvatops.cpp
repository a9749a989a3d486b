// ORVAtoPS: converts an ORVA metafile into a PostScript page or an encapsulated figure.
#include <cstdio>
#include <string>
#include <vector>

#include "topostscript/converter.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return topostscript::RunOrvaToPs(arguments, stdin, stdout, stderr);
}
