// The size check's walk through an archive's headers (lha's reader), on
// arbitrary archive bytes: it asks for a name the fixtures hold and for one no
// header can.
#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/archive_member_sizes.hpp"
#include "fuzz/fuzz_input_file.hpp"

namespace {

std::string archive_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    archive_path = fuzz_input_path("member-sizes", ".LZH");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (write_fuzz_input(archive_path, data, size)) {
        declared_member_size(archive_path.c_str(), "OASDIR.TXT");
        declared_member_size(archive_path.c_str(), "");
    }
    return 0;
}
