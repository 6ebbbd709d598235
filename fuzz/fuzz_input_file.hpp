// The file a fuzz target hands its input to the code under test through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A name in the temporary directory, of this process's own, removed when the
// fuzzer ends. Called once, from LLVMFuzzerInitialize.
std::string fuzz_input_path(std::string_view purpose, std::string_view extension);
// Replaces the file's contents with the input; false when it could not be written.
bool write_fuzz_input(const std::string& path, const std::uint8_t* data, std::size_t size);
