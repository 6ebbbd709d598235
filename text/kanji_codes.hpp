// Kanji-code helpers: JIS X 0208 and Shift-JIS codes, stepping over Shift-JIS
// characters, cutting a file name's extension, copying byte runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
bool is_sjis_lead(std::uint8_t byte);
// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC).
bool is_sjis_trail(std::uint8_t byte);
std::uint16_t jis_to_sjis(std::uint16_t jis);
std::uint16_t sjis_to_jis(std::uint16_t sjis);
// The position in a zero-ended string after count characters (at most up to its end).
const char* sjis_skip(const char* text, int count);
// Ends the name before its last '.', wherever that stands; a name without '.' stays whole.
void cut_extension(char* name);
// Copies length bytes from source + offset to the start of destination.
void copy_run(const std::uint8_t* source, std::uint8_t* destination, std::size_t offset, std::size_t length);
