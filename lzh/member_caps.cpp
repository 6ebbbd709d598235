/*
 * Chooses a member's size cap by its name: mobpilot.dat gets 1,048,576 bytes, readme.txt gets
 * 67,108,864.
 */
#include "lzh/member_caps.hpp"
#include "lzh/member_names.hpp"

std::uint64_t member_capacity_bytes(std::string_view wanted)
{
    const bool title_list = same_name_ignoring_case(wanted, title_list_name) ||
                            same_name_ignoring_case(wanted, second_title_list_name);
    return title_list ? title_list_capacity_bytes : document_capacity_bytes;
}
