// libFuzzer entry point: any bytes as a FASTA file (the record chosen by the first byte).
// Nothing may crash, hang or overflow; see sequence_fuzz.h for what is checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/sequence_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sequence read = sequencefuzz::Untouched();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Problem problem = ParseFasta(text, sequencefuzz::ChoiceOf(data, size), read);
    sequencefuzz::CheckRead(problem, read);
    return 0;
}
