// libFuzzer entry point: any bytes as a SnapGene .dna file, and as a plain sequence. Nothing may
// crash, hang or overflow; see sequence_fuzz.h for what is checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/sequence_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Sequence read = sequencefuzz::Untouched();
    sequencefuzz::CheckRead(ParseSnapGene(bytes, read), read);
    Sequence plain = sequencefuzz::Untouched();
    sequencefuzz::CheckRead(ParsePlainSequence(bytes, plain), plain);
    return 0;
}
