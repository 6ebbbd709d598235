// The definition file from arbitrary bytes. The last byte chooses PAGER (unset,
// a plain name, or one longer than a name may be), the bytes before it are the
// file. After a read that succeeds, the viewer's name must end inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/definition_file.hpp"
#include "converter/run_settings.hpp"
#include "fuzz/run_end_for_fuzzing.hpp"
#include "fuzz/fuzz_input_file.hpp"

namespace {

std::string definition_path;
std::string long_pager;

void choose_pager(std::uint8_t choice)
{
    if (choice % 3 == 0)
        unsetenv("PAGER");
    else
        setenv("PAGER", choice % 3 == 1 ? "less" : long_pager.c_str(), 1);
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    definition_path = fuzz_input_path("definition", ".DEF");
    long_pager.assign(name_capacity_bytes + 10, 'p');
    std::snprintf(run_settings.definition_file_name.data(), run_settings.definition_file_name.size(), "%s",
                  definition_path.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || !write_fuzz_input(definition_path, data, size - 1))
        return 0;
    choose_pager(data[size - 1]);
    std::snprintf(run_settings.viewer_command.data(), run_settings.viewer_command.size(), "teskv");
    run_fuzzed(read_definition_file);
    if (std::memchr(run_settings.viewer_command.data(), 0, run_settings.viewer_command.size()) == nullptr)
        __builtin_trap();
    return 0;
}
