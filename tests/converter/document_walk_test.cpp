/*
 * Runs the conversion of whole documents, from the identifying bytes through the header to the
 * last record, and compares the console text and the text files it leaves. Documents come from a
 * builder and reach the walk as a scratch file or through a pulled source that can cut reads short
 * or fail. The steps pass their state on through globals such as run_settings, document_layout and
 * document_end, so a test that walks several documents calls SetUp before each. A type 2 document
 * here is a 1024-byte header and 1024-byte blocks of fixed-size records; type 1's header takes 768
 * bytes.
 */
#include "converter/document_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/external_chars.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "tests/fixture/scratch_directory.hpp"
#include "tests/fixture/document_builder.hpp"
#include "tests/fixture/shift_jis_text.hpp"
#include "tests/fixture/text_cells.hpp"

namespace {

// What the walk prints and writes.
const std::string type2_lines = std::string(tesk_message::type2_line) + tesk_message::misconversion_warning;
// The console is a file here, so the message comes without its colour sequences.
const std::string not_oasys_console = tesk_message::not_oasys_document;
const std::string full_width_space = sjis("　");
const std::string geta_mark = sjis("〓");

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// "『title』  第edition版  width半角文字／行\n"
std::string header_line(const std::string& title, int edition, int width)
{
    // The width counts half-width characters, two for each of the header's line_cells: 30 cells
    // are shown as 60.
    return sjis("『") + title + sjis("』  第") + std::to_string(edition) + sjis("版  ") + std::to_string(width) +
           sjis("半角文字／行\n");
}

const std::string blank_title = repeated(full_width_space, 25);

std::string label(int number)
{
    // An even length: a half-width pair of a letter and a space would count as significant.
    const std::string digits = std::to_string(number);
    // Holds for numbers up to 999; a fourth digit would make the unsigned subtraction wrap. Number
    // 7 gives "L007", two cells.
    return "L" + std::string(3 - digits.size(), '0') + digits;
}

Bytes label_cells(int number)
{
    return cells_of_text(label(number)).value();
}

void add_labelled_lines(FixtureDocument& document, int first, int last)
{
    for (int number = first; number <= last; ++number)
        add_line(document, label_cells(number));
}

// The lines as a text file holds them.
std::string crlf(const std::string& lines)
{
    std::string out;
    for (const char byte : lines) {
        if (byte == '\n')
            out += '\r';
        out += byte;
    }
    return out;
}

std::string labelled_lines(int first, int last)
{
    std::string out;
    for (int number = first; number <= last; ++number)
        out += label(number) + "\n";
    return out;
}

struct WalkOutput {
    std::string console;
    std::string temporary_text;
    // Stays empty unless the test turned on lod_output before the walk.
    std::string output_text;
};

class DocumentWalk : public testing::Test {
protected:
    const std::filesystem::path scratch = scratch_directory("document-walk");

    void SetUp() override
    {
        run_settings = RunSettings{};
        // Makes open_streams create the temporary file, which most checks read.
        run_settings.view_output = true;
        document_layout = DocumentLayout{};
        external_chars = {};
    }
    void TearDown() override
    {
        close_run_streams();
    }

    std::string path(const std::string& name) const { return scratch / name; }

    // Which output files are created depends on the settings at this moment, so a test changes
    // view_output or lod_output before it calls a walk. A failed ASSERT leaves only this helper,
    // not the test.
    void open_streams(const Bytes& document)
    {
        ASSERT_TRUE(write_file(path("DOC.BIN"), document));
        run_settings.document_stream = open_binary_input(path("DOC.BIN").c_str());
        ASSERT_TRUE(is_open(run_settings.document_stream));
        if (run_settings.view_output) {
            run_settings.temporary_stream = create_text_output(path("tesktmp.$$$").c_str());
            ASSERT_TRUE(is_open(run_settings.temporary_stream));
        }
        if (run_settings.lod_output) {
            run_settings.output_stream = create_text_output(path("DOC.LOD").c_str());
            ASSERT_TRUE(is_open(run_settings.output_stream));
        }
    }

    // The order matters: the type found first decides which header layout is read, and the blocks
    // are walked by the numbers the header gave.
    static void walk_document()
    {
        identify_document();
        read_document_header();
        walk_document_blocks();
    }

    WalkOutput walk(const Bytes& document)
    {
        open_streams(document);
        testing::internal::CaptureStdout();
        walk_document();
        // Text still in the C library's buffer has to reach the captured output before that is
        // fetched.
        std::fflush(stdout);
        WalkOutput output{testing::internal::GetCapturedStdout(), "", ""};
        // Closed before the files are read back, so that no text is still waiting in a stream's
        // buffer.
        close_text_output(run_settings.temporary_stream);
        close_text_output(run_settings.output_stream);
        output.temporary_text = read_whole_file(path("tesktmp.$$$"));
        output.output_text = read_whole_file(path("DOC.LOD"));
        return output;
    }

    // The walk of a document handed out by a pulled source: the temporary text.
    std::string walk_pulled(PulledSource source)
    {
        // Writes an empty DOC.BIN only to get the output files opened; the next line puts the
        // pulled source in place of the document stream.
        open_streams({});
        run_settings.document_stream = open_pulled_input(source);
        testing::internal::CaptureStdout();
        walk_document();
        // The console text is not wanted, but the capture has to be ended, since googletest allows
        // one at a time.
        testing::internal::GetCapturedStdout();
        close_text_output(run_settings.temporary_stream);
        return read_whole_file(path("tesktmp.$$$"));
    }

    // The walk in a child that must end with status 1 and nothing on standard
    // error; its console output is left in the file CONSOLE.
    void expect_walk_ends_run(const Bytes& document)
    {
        // The streams are opened in the parent and used by the child. There the walk has to end
        // the run itself: if it returns, exit(0) gives the wrong status. The pattern "^$" demands
        // an empty standard error.
        open_streams(document);
        const std::string console = path("CONSOLE");
        EXPECT_EXIT(
            {
                if (std::freopen(console.c_str(), "w", stdout) == nullptr)
                    std::abort();
                walk_document();
                std::exit(0);
            },
            testing::ExitedWithCode(1), "^$");
    }
};

FixtureDocument document_of_blocks(int type, int full_blocks)
{
    FixtureDocument document;
    document.header.type = type;
    // A record takes 5 bytes and two for each cell, 85 bytes for 40 cells, so 12 records fill 1020
    // of a block's 1024 bytes.
    add_labelled_lines(document, 1, 12 * full_blocks);
    number_blocks(document);
    return document;
}

TEST_F(DocumentWalk, TakesEveryLineOfTheFirstBlockAndLastBlockRecordsOfTheLast)
{
    FixtureDocument document = document_of_blocks(2, 2);
    document.header.edition = 3;
    // Applies to the last block only: 12 lines of the first and 3 of the second make 15.
    document.header.last_block_records = 3;
    const WalkOutput output = walk(document_bytes(document));
    // The type lines go to the console alone, the document's lines to the text file alone, and the
    // header line to both.
    EXPECT_EQ(output.console, type2_lines + header_line(blank_title, 3, 80));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 3, 80) + labelled_lines(1, 15)));
    EXPECT_EQ(output.output_text, "");
}

TEST_F(DocumentWalk, ReadsType1FromItsOwnHeaderLayout)
{
    FixtureDocument document = document_of_blocks(1, 2);
    document.header.line_cells = 30;
    document.header.last_block_records = 3;
    document.fill = 0x7F;  // K and M of the other type's places hold nothing useful
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.console, tesk_message::type1_line + header_line(blank_title, 1, 60));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 60) + labelled_lines(1, 15)));
}

TEST_F(DocumentWalk, WritesTheSameTextToBothFiles)
{
    run_settings.lod_output = true;
    FixtureDocument document = document_of_blocks(2, 1);
    // The only block is the last one as well, so this count has to be 12 for all its lines to come
    // out.
    document.header.last_block_records = 12;
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 12)));
    EXPECT_EQ(output.output_text, output.temporary_text);
}

TEST_F(DocumentWalk, WritesALineFeedOfAnExternalCharacterAsCrLfToBothFiles)
{
    run_settings.lod_output = true;
    external_chars.ext_char_kind[0][1] = ext_kind_raw;  // row 0x28, cell 0x21: "A" and a line feed
    external_chars.ext_char_first[0][1] = 'A';
    external_chars.ext_char_second[0][1] = '\n';
    FixtureDocument document;
    add_labelled_lines(document, 1, 1);
    Bytes cells = label_cells(2);
    cells.insert(cells.end(), {0x28, 0x21});
    add_line(document, cells);
    add_labelled_lines(document, 3, 3);
    number_blocks(document);
    document.header.last_block_records = 3;
    const WalkOutput output = walk(document_bytes(document));
    // The character's line feed and the line's own end follow each other; both get a carriage
    // return.
    EXPECT_EQ(output.temporary_text,
              crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 1) + label(2) + "A\n\n" + labelled_lines(3, 3)));
    EXPECT_EQ(output.output_text, output.temporary_text);
}

TEST_F(DocumentWalk, ShowsTheWholeTitleAndTrimsTheLines)
{
    FixtureDocument document = document_of_blocks(2, 1);
    document.header.title = cells_of_text("報告書 AB").value();
    const WalkOutput output = walk(document_bytes(document));
    // Three full-width characters and the half-width pairs " A" and "B " take 5 cells; 20 blank
    // cells fill the title's 25.
    const std::string title = sjis("報告書 AB ") + repeated(full_width_space, 20);
    EXPECT_EQ(output.temporary_text, crlf(header_line(title, 1, 80) + labelled_lines(1, 1)));
    // The title came out with its trailing blanks, yet trimming has to be on again for the lines
    // that follow.
    EXPECT_TRUE(run_settings.trim_trailing_blanks);
}

TEST_F(DocumentWalk, CountsBlocksFromTheBlockNumbers)
{
    struct CountCase {
        std::uint16_t first, last, end;
        int lines;
    };
    // By the numbers the counts are 3 - 1 = 2, 6 - 5 + 1 = 2, 2 - 1 = 1, then 0 twice. The end
    // number, when not 0, outranks the last one: the 9 of the first case has no effect.
    const std::vector<CountCase> cases{
        {1, 9, 3, 24},  // end given: end - first
        {5, 6, 0, 24},  // end not given: last - first + 1
        {1, 1, 2, 12},
        {4, 4, 4, 12},  // a count of 0: the first block is the last
        {7, 6, 0, 12},
    };
    for (const CountCase& c : cases) {
        SetUp();
        // The document holds three blocks in every case, so a count taken too high would show as
        // extra lines.
        FixtureDocument document = document_of_blocks(2, 3);
        document.header.first_block_number = c.first;
        document.header.last_block_number = c.last;
        document.header.end_block_number = c.end;
        document.header.last_block_records = 12;
        const WalkOutput output = walk(document_bytes(document));
        EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, c.lines)))
            << c.first << " " << c.last << " " << c.end;
    }
}

TEST_F(DocumentWalk, CountsSkippedBlocksAndReadsOnBehindTheLastCountedOne)
{
    FixtureDocument document;
    add_labelled_lines(document, 1, 12);
    add_skipped_block(document, 0xFF);
    add_skipped_block(document, 0xFE);
    add_labelled_lines(document, 13, 24);
    // Numbers 1 to 3 count three blocks: the first and the two skipped ones. As the last counted
    // block is a skipped one, the walk goes on to the fourth and treats it as the last, which
    // gives 12 + 2 = 14 lines.
    document.header.first_block_number = 1;
    document.header.last_block_number = 3;
    document.header.last_block_records = 2;
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 14)));
}

TEST_F(DocumentWalk, EndsAtTheEndOfTheFileBehindALastSkippedBlock)
{
    FixtureDocument document;
    add_labelled_lines(document, 1, 12);
    // The first block is not the last by count, so it gives all 12 lines; behind the skipped one
    // the walk finds the end of the file.
    add_skipped_block(document, 0xFE);
    number_blocks(document);
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 12)));
}

TEST_F(DocumentWalk, WalksABlockMarkedFFFDAsRecords)
{
    FixtureDocument document;
    // These bytes do not make the block a skipped one. They are converted as a pair in the kana
    // form, where a first byte of 0xFF gives the geta mark.
    add_line(document, Bytes{0xFF, 0xFD});
    number_blocks(document);
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + geta_mark + "\n"));
}

TEST_F(DocumentWalk, TakesAnAttributeRecordFromTheNextBlock)
{
    FixtureDocument document;
    add_labelled_lines(document, 1, 11);
    add_line_with_attributes(document, Bytes{0xC1, 0x81}, Bytes{0x80});  // shifted: "A0"
    add_labelled_lines(document, 13, 20);
    number_blocks(document);
    document.header.last_block_records = 3;  // the attribute record's slot counts
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.temporary_text,
              crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 11) + "A0\n" + labelled_lines(13, 14)));
}

TEST_F(DocumentWalk, TakesZeroAttributesWhenTheAttributeRecordsBlockIsMissingOrCut)
{
    struct CutCase {
        std::size_t kept_of_second_block;  // bytes of the attribute record's block left in the file
        std::string last_lines;            // after lines 1 to 11
        bool early;
    };
    // C1 81 is "A0" shifted by its attribute 80, and the kana ﾁ｡ (C1 A1) without it.
    const std::vector<CutCase> cases{
        {0, "\xC1\xA1\n", true},
        {40, "\xC1\xA1\n", true},
        // The attribute record is whole, and so is line 13 behind it; line 14 is cut.
        {200, "A0\n" + labelled_lines(13, 13), true},
        {1024, "A0\n" + labelled_lines(13, 14), false},
    };
    for (const CutCase& c : cases) {
        SetUp();
        FixtureDocument document;
        add_labelled_lines(document, 1, 11);
        add_line_with_attributes(document, Bytes{0xC1, 0x81}, Bytes{0x80});
        add_labelled_lines(document, 13, 14);
        number_blocks(document);
        document.header.last_block_records = 3;
        Bytes bytes = document_bytes(document);
        bytes.resize(bytes.size() - 1024 + c.kept_of_second_block);
        const WalkOutput output = walk(bytes);
        EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 11) + c.last_lines))
            << c.kept_of_second_block;
        EXPECT_EQ(document_end.early, c.early) << c.kept_of_second_block;
        // After an early end this counts the blocks read whole, here the first; it is 0 when the
        // walk reached its proper end.
        EXPECT_EQ(document_end.whole_blocks, c.early ? 1 : 0) << c.kept_of_second_block;
    }
}

TEST_F(DocumentWalk, CountsAttributeSlotsTowardsLastBlockRecords)
{
    struct SlotCase {
        std::uint8_t last_block_records;
        int lines;
    };
    // Lines 1 and 2 have attribute records; line 3 has none.
    for (const SlotCase c : {SlotCase{0, 1}, SlotCase{1, 1}, SlotCase{2, 1}, SlotCase{3, 2}, SlotCase{4, 2}, SlotCase{5, 3}}) {
        SetUp();
        FixtureDocument document;
        add_line_with_attributes(document, label_cells(1), Bytes{});
        add_line_with_attributes(document, label_cells(2), Bytes{});
        add_labelled_lines(document, 3, 8);
        number_blocks(document);
        // The count under test applies to the last block, so everything must fit into one: 2 * 2 +
        // 6 = 10 slots of 12.
        ASSERT_EQ(document.blocks.size(), 1u);
        document.header.last_block_records = c.last_block_records;
        const WalkOutput output = walk(document_bytes(document));
        EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, c.lines)))
            << int{c.last_block_records};
    }
}

TEST_F(DocumentWalk, EndsTheWalkAtTheEndOfAShorterDocument)
{
    // The first two cases claim 10 - 1 + 1 and 12 - 2 blocks, both 10. In the others 3 - 5 + 1 and
    // 1 - 2 fall below zero, so the count is not known and the end of the file is a proper end.
    struct CountCase {
        std::uint16_t first, last, end;
        bool counted;  // numbers in order: a count the document is held to
    };
    // Claiming 10 blocks, from the first to the last or to one past the last;
    // wrapped counts from a number below the first.
    for (const CountCase c : {CountCase{1, 10, 0, true}, CountCase{2, 0, 12, true}, CountCase{5, 3, 0, false},
                              CountCase{2, 9, 1, false}}) {
        for (const std::size_t third_block_bytes : {0, 300}) {
            SetUp();
            FixtureDocument document = document_of_blocks(2, 3);
            document.header.first_block_number = c.first;
            document.header.last_block_number = c.last;
            document.header.end_block_number = c.end;
            Bytes bytes = document_bytes(document);
            // Leaves two whole blocks and 0 or 300 bytes of the third.
            bytes.resize(bytes.size() - 1024 + third_block_bytes);
            const WalkOutput output = walk(bytes);
            // A cut block gives its whole records (3 of 85 bytes in 300) and is
            // an early end; an end at a block boundary is one only before a count.
            const int lines = third_block_bytes == 0 ? 24 : 27;
            EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 80) + labelled_lines(1, lines)))
                << c.first << " " << c.last << " " << c.end << " " << third_block_bytes;
            // A block cut in the middle is an early end with or without a known count.
            const bool early = third_block_bytes != 0 || c.counted;
            EXPECT_EQ(document_end.early, early) << c.first << " " << c.last << " " << c.end << " " << third_block_bytes;
            EXPECT_EQ(document_end.whole_blocks, early ? 2 : 0);
            // Running out of bytes is not a read error; this stays 0 for a plain end of the file.
            EXPECT_EQ(document_end.read_error, 0);
            EXPECT_EQ(document_layout.block_count_known, c.counted);
        }
    }
}

// A document handed out by a pulled source at most piece bytes at a time,
// whose pulls fail with EIO after bytes_before_error bytes.
struct PulledDocument {
    Bytes bytes;
    // The largest size stands for no limit: by default no pull fails and a pull may hand out
    // everything asked for.
    std::size_t bytes_before_error = SIZE_MAX;
    std::size_t piece = SIZE_MAX;
    // Moves on with each pull, so a source serves one walk only.
    std::size_t at = 0;
};

// Follows the usual contract of a read function: the number of bytes handed out, 0 at the end, or
// -1 with errno set.
ssize_t read_pulled_document(void* cookie, char* buffer, std::size_t size)
{
    auto& document = *static_cast<PulledDocument*>(cookie);
    if (document.at >= document.bytes_before_error) {
        errno = EIO;
        return -1;
    }
    // Cut at the error offset too, so that every byte before it is delivered and the next pull
    // fails. The check above keeps that difference from wrapping; once all bytes are out the count
    // is 0.
    const std::size_t count =
        std::min({size, document.piece, document.bytes_before_error - document.at, document.bytes.size() - document.at});
    std::memcpy(buffer, document.bytes.data() + document.at, count);
    document.at += count;
    return static_cast<ssize_t>(count);
}

TEST_F(DocumentWalk, TellsAReadErrorApartFromTheEnd)
{
    // At a block boundary and inside a block: the whole records before the error are converted.
    for (const std::size_t kept_of_third_block : {0, 300}) {
        SetUp();
        FixtureDocument document = document_of_blocks(2, 3);
        document.header.last_block_number = 10;
        // The header's 1024 bytes and two whole blocks come first, then 0 or 300 bytes of the
        // third; 300 bytes hold three records, hence 27 lines.
        PulledDocument failing{.bytes = document_bytes(document), .bytes_before_error = 1024 + 2048 + kept_of_third_block};
        const int lines = kept_of_third_block == 0 ? 24 : 27;
        EXPECT_EQ(walk_pulled({&failing, read_pulled_document}),
                  crlf(header_line(blank_title, 1, 80) + labelled_lines(1, lines)));
        EXPECT_TRUE(document_end.early);
        EXPECT_EQ(document_end.whole_blocks, 2);
        EXPECT_EQ(document_end.read_error, EIO);
        // The line names the document, the system's reason and the blocks read of the 10 claimed.
        std::snprintf(run_settings.document_name.data(), run_settings.document_name.size(), "DOC.BIN");
        testing::internal::CaptureStderr();
        report_early_end();
        // Put together from the inside out: the claimed and the read blocks, 10 and 2, go into the
        // reason, and the reason goes into the line with the document's name.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  splice_message(tesk_message::read_error_format, "DOC.BIN",
                                 splice_message(tesk_message::read_error_reason_format, std::strerror(EIO),
                                                splice_message(tesk_message::blocks_read_format, 10, 2))));
    }
}

TEST_F(DocumentWalk, ReadsEveryBlockWholeHoweverTheReadsCutIt)
{
    // Type 1's blocks start 768 bytes in: read from a file, the one that the end
    // of the first 64 KiB read cuts is read whole all the same; from a source
    // that hands out 700 bytes at a time, so is every block. A line whose
    // attribute record is in the next block stands at the cut.
    FixtureDocument document;
    document.header.type = 1;
    add_labelled_lines(document, 1, 12 * 63 + 11);
    add_line_with_attributes(document, Bytes{0xC1, 0x81}, Bytes{0x80});  // shifted: "A0"
    // 71 lines and the attribute record fill the last six blocks, 72 slots, so the document has 70
    // full blocks.
    add_labelled_lines(document, 12 * 64 + 1, 12 * 70 - 1);
    number_blocks(document);
    document.header.last_block_records = 12;
    const std::string expected = crlf(header_line(blank_title, 1, 80) + labelled_lines(1, 12 * 63 + 11) + "A0\n" +
                                      labelled_lines(12 * 64 + 1, 12 * 70 - 1));
    // 768 + 70 * 1024 is 72448 bytes; a document that fitted into one read would not be cut at
    // all.
    ASSERT_GT(document_bytes(document).size(), stream_buffer_bytes);
    EXPECT_EQ(walk(document_bytes(document)).temporary_text, expected);
    EXPECT_FALSE(document_end.early);
    SetUp();
    // 700 bytes are less than a block, so no block arrives in a single pull.
    PulledDocument piecewise{.bytes = document_bytes(document), .piece = 700};
    EXPECT_EQ(walk_pulled({&piecewise, read_pulled_document}), expected);
    EXPECT_FALSE(document_end.early);
}

TEST_F(DocumentWalk, WritesNoLinesForLineWidthZero)
{
    FixtureDocument document = document_of_blocks(2, 2);
    document.header.line_cells = 0;
    const WalkOutput output = walk(document_bytes(document));
    EXPECT_EQ(output.console, type2_lines + header_line(blank_title, 1, 0));
    EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 0)));
    // A width of 0 comes from the header as it stands: the header line shows it, and no line is
    // written, not even an empty one.
    EXPECT_EQ(document_layout.line_width, 0);
}

TEST_F(DocumentWalk, AWiderLineHoldsOnlyItsRecordsCells)
{
    // Cells read out of the trailer would be 0xA0 pairs, which are blanks. Trimming would hide
    // them, so the untrimmed run is the one that would show them.
    for (const bool trimming : {true, false}) {
        SetUp();
        run_settings.trim_trailing_blanks = trimming;
        FixtureDocument document;
        document.header.record_cells = 1;  // 7-byte records
        document.header.line_cells = 6;    // 12 bytes a line
        document.fill = 0xA0;              // the trailer: a half-width pair, were it read
        add_line(document, Bytes{0x41, 0xC2});
        add_line_with_attributes(document, Bytes{0xC1, 0xC2}, Bytes{0x80});
        number_blocks(document);
        document.header.last_block_records = 3;
        const WalkOutput output = walk(document_bytes(document));
        // AB; then A shifted (41) and B.
        EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, 12) + "AB\nAB\n")) << trimming;
        close_run_streams();
    }
}

TEST_F(DocumentWalk, WalksTheLongestAndTheShortestRecords)
{
    struct GeometryCase {
        std::uint8_t record_cells;
        int lines_a_block;
    };
    // With 5 bytes beside the cells, records of 255, 2 and 0 cells take 515, 9 and 5 bytes, so 1,
    // 113 and 204 of them fit into 1024.
    for (const GeometryCase c : {GeometryCase{255, 1}, GeometryCase{2, 113}, GeometryCase{0, 204}}) {
        SetUp();
        FixtureDocument document;
        document.header.record_cells = c.record_cells;
        // Records without cells go with a line width of 0, for which no lines are expected.
        document.header.line_cells = c.record_cells == 0 ? 0 : 2;
        document.header.last_block_records = 1;
        // One line more than a block holds opens a second block, of which one record counts.
        add_labelled_lines(document, 1, c.lines_a_block + 1);
        number_blocks(document);
        ASSERT_EQ(document.blocks.size(), 2u);
        const WalkOutput output = walk(document_bytes(document));
        const std::string lines = c.record_cells == 0 ? "" : labelled_lines(1, c.lines_a_block + 1);
        EXPECT_EQ(output.temporary_text, crlf(header_line(blank_title, 1, document.header.line_cells * 2) + lines))
            << int{c.record_cells};
    }
}

TEST_F(DocumentWalk, ReadsMissingHeaderBytesAsZerosAndEndsEarly)
{
    struct ShortCase {
        Bytes file;
        std::string console_start;
    };
    const std::vector<ShortCase> cases{
        {{'O', 'A', 'S', 'Y', 'S'}, type2_lines},
        {{0xF0, 0xF2, 0xF2, 0xD6, 0xC1, 0x00, 0x01}, tesk_message::type1_line},
    };
    for (const ShortCase& c : cases) {
        SetUp();
        const WalkOutput output = walk(c.file);
        // The missing bytes read as zeros: each of the title's 25 cells is 0x00 0x00 and becomes a
        // geta mark, and the edition and the width are 0.
        const std::string header = header_line(repeated(geta_mark, 25), 0, 0);
        EXPECT_EQ(output.console, c.console_start + header);
        EXPECT_EQ(output.temporary_text, crlf(header));
        // A header cut short is an early end, before any block.
        EXPECT_TRUE(document_end.early);
        EXPECT_EQ(document_end.whole_blocks, 0);
    }
}

TEST_F(DocumentWalk, RefusesAFileThatIsNoOasysDocument)
{
    // An empty file, a wrong fifth letter, type 1's mark cut after four bytes and lower case: the
    // identifying bytes must be complete and match exactly.
    for (const Bytes& file : {Bytes{}, Bytes{'O', 'A', 'S', 'Y', 'X', 0, 0}, Bytes{0xF0, 0xF2, 0xF2, 0xD6}, Bytes{'o', 'a', 's', 'y', 's'}}) {
        SetUp();
        expect_walk_ends_run(file);
        EXPECT_EQ(read_whole_file(path("CONSOLE")), not_oasys_console);
        // The temporary file was already open, but the run ends before anything is written to it.
        EXPECT_EQ(read_whole_file(path("tesktmp.$$$")), "");
    }
}

}  // namespace
