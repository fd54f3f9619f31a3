/*
 * Checks BuildStructureFile. It lays out a 14-byte header, a two-byte pointer per addressed block,
 * a 12-byte entry per addressed block in address order, then length-prefixed Windows-1251 strings,
 * with pointers written as file offsets plus 0x0800. Blocks without an address are left out. A
 * blank text becomes a zero-length string and an empty one a null pointer. Duplicate or
 * out-of-range addresses, a count that disagrees, and texts over one length byte or outside the
 * code page are refused with an error starting «Ошибка!».
 */
#include "codegen/structure_file.h"

#include <gtest/gtest.h>

namespace {

Project EmptyProject()
{
    Project project;
    ResetProject(project);
    return project;
}

BlockRecord& AddBlock(Project& project, std::size_t index, const Text& name, std::uint8_t type, std::uint8_t address)
{
    BlockRecord& block = project.blocks[index];
    block.name = name;
    block.type = BlockType(type);
    block.address = address;
    // addressedCount counts only nonzero addresses and blockCount counts every block, so the
    // helper keeps both in line with the table the builder checks.
    if (address != 0)
        ++project.addressedCount;
    ++project.blockCount;
    return block;
}

} // namespace

TEST(StructureFile, WorkedExampleByteForByte)
{
    Project project = EmptyProject();
    BlockRecord& block = AddBlock(project, 0, u"B1", 1, 1);
    block.inputs[0].text = u"S1";
    block.outputs[0].text = u"Q1";
    const StructureFileBuild build = BuildStructureFile(project);
    ASSERT_TRUE(build.error.empty());
    const std::vector<std::uint8_t> expected = {
        0x0C, 0x08, 0,    0,    0,    0,    0,    0,    0x00, 0x01, 0, 0, 0x0E, 0x08, // header
        0x10, 0x08,                                                                   // pointer table
        0x10, 0x00, 0x1C, 0x08, 0x1F, 0x08, 0,    0,    0x22, 0x08, 0, 0,             // entry
        0x02, 0x42, 0x31, 0x02, 0x53, 0x31, 0x02, 0x51, 0x31};
    EXPECT_EQ(build.bytes, expected);
}

TEST(StructureFile, NoAddressedBlockGivesTheHeaderAlone)
{
    Project project = EmptyProject();
    AddBlock(project, 0, u"КЦУ", 12, 0).inputs[0].text = u"ВОД 1-x";
    const StructureFileBuild build = BuildStructureFile(project);
    ASSERT_TRUE(build.error.empty());
    EXPECT_EQ(build.bytes, (std::vector<std::uint8_t>{0x0C, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0E, 0x08}));
}

TEST(StructureFile, EntriesInAddressOrderTextsTrimmedInWindows1251)
{
    Project project = EmptyProject();
    AddBlock(project, 0, u"C", 5, 3).inputs[0].text = u" ВОД 5 ";
    AddBlock(project, 1, u"КЦУ", 12, 0).inputs[0].text = u"lost";
    AddBlock(project, 2, u"A", 1, 1);
    AddBlock(project, 3, u"B", 10, 2).outputs[1].text = u"   ";
    const StructureFileBuild build = BuildStructureFile(project);
    ASSERT_TRUE(build.error.empty()) << ToUtf8(build.error);
    const auto& b = build.bytes;
    const auto word = [&b](std::size_t offset) { return b[offset] | b[offset + 1] << 8; };
    // Entries begin after the 14-byte header and three two-byte pointers. Each entry is 12 bytes,
    // so the strings start at 14 + 42.
    const std::size_t entries = 14 + 6;
    EXPECT_EQ(word(14), 0x0800 + entries);
    // An entry's first word is the block type times 16, and entries follow address order rather
    // than block index.
    EXPECT_EQ(word(entries), 1 * 16);                             // A, address 1
    EXPECT_EQ(word(entries + 12), 10 * 16);                       // B, address 2
    EXPECT_EQ(word(entries + 24), 5 * 16);                        // C, address 3
    // The names of A and B take two bytes each, so B's blank output 2, trimmed to nothing, is a
    // zero length byte at offset 60.
    EXPECT_EQ(word(entries + 12 + 10), 0x0800 + 14 + 42 + 2 + 2); // B's blank output 2: a string of length 0
    EXPECT_EQ(b[14 + 42 + 4], 0);
    const std::size_t cInput = word(entries + 24 + 4) - 0x0800;
    EXPECT_EQ(
        std::vector<std::uint8_t>(b.begin() + static_cast<long>(cInput), b.begin() + static_cast<long>(cInput) + 6),
        (std::vector<std::uint8_t>{5, 0xC2, 0xCE, 0xC4, 0x20, 0x35}));
    // An empty input gets a null pointer, unlike the blank output, which gets a string.
    EXPECT_EQ(word(entries + 24 + 6), 0); // empty input 2
    // After the header, pointers and entries come A (2 bytes), B (2), the blank (1), C (2), and
    // C's trimmed input as a length byte plus five characters (6).
    EXPECT_EQ(b.size(), 14 + 42 + 2 + 2 + 1 + 2 + 6);
    EXPECT_EQ(std::count(b.begin(), b.end(), 'l'), 0); // nothing of the КЦУ
}

TEST(StructureFile, TableThatDisagreesWithTheCountIsRefused)
{
    struct Case {
        const char* name;
        void (*change)(Project&);
    };
    const Case cases[] = {
        {"two blocks on one address", [](Project& p) { p.blocks[1].address = 1; }},
        {"address beyond the places", [](Project& p) { p.blocks[1].address = 111; }},
        {"count says more", [](Project& p) { p.addressedCount = 3; }},
        {"text over 255 bytes", [](Project& p) { p.blocks[0].name = Text(256, u'Ж'); }},
        {"text outside the code page", [](Project& p) { p.blocks[0].outputs[0].text = u"Откл ✓"; }},
    };
    for (const Case& c : cases) {
        Project project = EmptyProject();
        AddBlock(project, 0, u"A", 1, 1);
        AddBlock(project, 1, u"B", 5, 2);
        ASSERT_TRUE(BuildStructureFile(project).error.empty());
        c.change(project);
        const StructureFileBuild build = BuildStructureFile(project);
        EXPECT_FALSE(build.error.empty()) << c.name;
        EXPECT_TRUE(build.error.starts_with(u"Ошибка!")) << c.name;
    }
    // A 255-character name still fits, so the refusal above starts at 256, one past a single
    // length byte.
    Project longest = EmptyProject();
    AddBlock(longest, 0, Text(255, u'Ж'), 1, 1);
    EXPECT_TRUE(BuildStructureFile(longest).error.empty());
}
