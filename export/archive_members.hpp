// The members of an LZH archive, read in the process through liblhasa: nothing
// is extracted into the user's folders, and each member is decoded as its
// document is converted, capped by the bytes actually decoded.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <lha_reader.h>

#include "platform/text_mode.hpp"

// The first bytes that tell an LZH archive: a member header's size, its sum and
// its method ("-lh5-", "-lz4-" and the like), up to the header level.
inline constexpr std::size_t lzh_recognition_bytes = 22;
// True when start (an archive's first bytes) opens with a member header.
bool starts_like_lzh_archive(std::string_view start);

struct ArchiveMembers {
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
};

struct ArchiveMember {
    std::string stored_name;   // the bytes the header holds
    bool safe_name = false;    // no directory part, no leading '.', no control byte
    std::uint64_t declared_bytes = 0;
};

// Opens the archive; false (with errno) when it cannot be read.
bool open_archive_members(ArchiveMembers& archive, const char* path);
// The next member that is a plain file; false at the end of the archive or at
// a header that cannot be read.
bool next_archive_member(ArchiveMembers& archive, ArchiveMember& member);
// The member's bytes as they are decoded. A member that decodes to more than a
// document can hold fails with EFBIG; one whose data ends before its declared
// size fails with EBADMSG. The source outlives the input.
struct MemberSource {
    ArchiveMembers* archive = nullptr;
    std::uint64_t declared_bytes = 0;
    std::uint64_t decoded_bytes = 0;
};
BinaryInput open_member_input(MemberSource& source);
void close_archive_members(ArchiveMembers& archive);
