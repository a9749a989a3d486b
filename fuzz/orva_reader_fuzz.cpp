// libFuzzer entry point: any bytes as an ORVA metafile, read and converted to PostScript in
// every layout, and as an ORVAtoPS command line. Nothing may crash, hang or overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metafile/orva_reader.h"
#include "topostscript/command_line.h"
#include "topostscript/postscript_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static topostscript::PostScriptState state; // large: kept out of the stack
    for (int layout = 0; layout < 2; ++layout) {
        topostscript::ConverterSettings settings;
        settings.epsOutput = layout == 1;
        settings.colourMode = static_cast<topostscript::ColourMode>(size % 7);
        orva::OrvaReader reader;
        orva::OpenOrvaReaderOnText(reader, text);
        topostscript::StartConversion(state, settings, "fuzz.orv");
        std::string out;
        for (orva::OrvaRecord r;
             (r = orva::NextRecord(reader, nullptr)) != orva::OrvaRecord::End;) {
            topostscript::ConvertRecord(reader, r, state, out, nullptr);
            if (out.size() > (1 << 20)) out.clear();
        }
    }
    // The same bytes as command-line arguments, split at line feeds.
    std::vector<std::string> arguments(1);
    for (char c : text.substr(0, 512)) {
        if (c == '\n') {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(c);
        }
    }
    topostscript::ParseCommandLine(arguments);
    return 0;
}
