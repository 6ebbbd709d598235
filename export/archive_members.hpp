// The members of an LZH archive for tesk-export, read in the process through
// the shared reader (lzh/): nothing is extracted into the user's folders, and
// each member is decoded as its document is converted, capped by the bytes
// actually decoded at a document's largest size.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "lzh/member_reading.hpp"
#include "platform/text_mode.hpp"

// The first bytes that tell an LZH archive: a member header's size, its sum and
// its method ("-lh5-", "-lz4-" and the like), up to the header level.
inline constexpr std::size_t lzh_recognition_bytes = 22;
// True when the input's first bytes open with a member header; the input is
// not moved on.
bool starts_with_lzh_archive(BinaryInput& input);

struct ArchiveMember {
    std::string stored_name;   // the bytes the header holds, its directory part in front
    bool safe_name = false;    // no directory part, no leading '.', no control byte
    std::uint64_t declared_bytes = 0;
    const LHAFileHeader* header = nullptr;
};

// The next member that is a plain file; false at the end of the archive or at
// a header that cannot be read.
bool next_archive_member(OpenArchive& archive, ArchiveMember& member);
// The member's bytes as they are decoded: a member over the cap fails with
// EFBIG, one whose data ends early or is damaged with EBADMSG. The reading
// outlives the input.
BinaryInput open_member_input(OpenArchive& archive, const ArchiveMember& member, MemberReading& reading);
