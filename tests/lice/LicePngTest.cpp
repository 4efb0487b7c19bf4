/*
 * Tests writing and loading PNGs through files, memory buffers and a module's resources. Round
 * trips must return each pixel exactly, alpha included, while truncated, damaged, absent or
 * garbage input must give null and no bitmap. LiceTestModule supplies the module whose resource
 * ids 300 to 303 are looked up; FakeModule makes other distinct handle values that serve only as
 * keys in lice's resource table. The last test registers and unregisters entries directly to show
 * that lookups are keyed by module, id and type, and that each successful read is counted.
 */
#include "LiceResources.h"
#include "lice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

HINSTANCE LiceTestModule();

namespace
{
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the declaration being parsed as a function; a file that cannot be
    // opened gives an empty vector.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

HINSTANCE FakeModule(int n)
{
    // Each n gives a distinct value; it is never dereferenced, only compared as a table key.
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x9000 + n));
}
} // namespace

TEST(LicePngTest, WrittenPngsReadBackPixelForPixel)
{
    LICE_MemBitmap original(5, 3);
    for (int i = 0; i < 15; ++i)
        original.getBits()[i] = LICE_RGBA(i * 10, 255 - i, i * 3, 40 + i * 10);
    const std::string path = ::testing::TempDir() + "lice_round_trip.png";
    ASSERT_TRUE(LICE_WritePNG(path.c_str(), &original));
    std::unique_ptr<LICE_IBitmap> read(LICE_LoadPNG(path.c_str()));
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(5, read->getWidth());
    ASSERT_EQ(3, read->getHeight());
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(original.getBits()[i], read->getBits()[i]) << i;
    std::remove(path.c_str());

    LICE_MemBitmap empty;
    // A bitmap with no pixels cannot be written.
    EXPECT_FALSE(LICE_WritePNG(path.c_str(), &empty));
    EXPECT_EQ(nullptr, LICE_LoadPNG("/no/such/file.png"));
}

TEST(LicePngTest, BytesThatAreNoCompletePngGiveNoBitmap)
{
    const std::vector<unsigned char> png = ReadFile(std::string(LICE_TEST_PNG_DIR) + "/strip.png");
    ASSERT_GT(png.size(), 40u);
    std::unique_ptr<LICE_IBitmap> whole(LICE_LoadPNGFromMemory(png.data(), png.size()));
    EXPECT_NE(nullptr, whole);
    // Half the file, or 7 bytes, is shorter than a complete PNG, so both must fail, as must a null
    // pointer and bytes of one repeated value.
    EXPECT_EQ(nullptr, LICE_LoadPNGFromMemory(png.data(), png.size() / 2));
    EXPECT_EQ(nullptr, LICE_LoadPNGFromMemory(png.data(), 7));
    EXPECT_EQ(nullptr, LICE_LoadPNGFromMemory(nullptr, 100));
    std::vector<unsigned char> garbage(png.size(), 0x5A);
    EXPECT_EQ(nullptr, LICE_LoadPNGFromMemory(garbage.data(), garbage.size()));
}

TEST(LicePngTest, TheEmbeddedResourcesOfTheModuleLoadAndTheBrokenOnesDoNot)
{
    HINSTANCE module = LiceTestModule();
    // Repeated calls must give the same handle, so lookups under it hit the same entries.
    EXPECT_EQ(module, LiceTestModule()) << "one handle per module";
    std::unique_ptr<LICE_IBitmap> strip(LICE_LoadPNGFromResource(module, 300));
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(3, strip->getWidth());
    EXPECT_EQ(6, strip->getHeight());
    EXPECT_EQ(LICE_RGBA(10, 20, 30, 128), strip->getPixel(0, 0));
    EXPECT_EQ(LICE_RGBA(0, 255, 0, 255), strip->getPixel(2, 3));
    EXPECT_EQ(nullptr, LICE_LoadPNGFromResource(module, 301)) << "7 bytes";
    EXPECT_EQ(nullptr, LICE_LoadPNGFromResource(module, 302)) << "damaged";
    EXPECT_EQ(nullptr, LICE_LoadPNGFromResource(module, 303)) << "missing";
    EXPECT_EQ(nullptr, LICE_LoadPNGFromResource(FakeModule(1), 300)) << "another module's id";
    // Counts reads of this entry alone: the one load at 300, not the failed lookup under another
    // module.
    EXPECT_EQ(1, lice::ResourceReads(module, 300, "png"));
}

TEST(LicePngTest, TheResourceTableKeysByModuleIdAndType)
{
    static const unsigned char first[] = {1, 2, 3};
    static const unsigned char second[] = {4, 5};
    lice::RegisterResource(FakeModule(1), 5, "PNG", first, sizeof first);
    // Same id and type under two modules, so the module has to be part of the key.
    lice::RegisterResource(FakeModule(2), 5, "PNG", second, sizeof second);
    lice::ResourceBytes bytes;
    // Looked up as lowercase "png" yet found under "PNG", so type matching ignores case.
    ASSERT_TRUE(lice::LookUpResource(FakeModule(1), 5, "png", &bytes));
    EXPECT_EQ(first, bytes.data);
    EXPECT_EQ(3u, bytes.size);
    ASSERT_TRUE(lice::LookUpResource(FakeModule(2), 5, "PNG", &bytes));
    EXPECT_EQ(second, bytes.data);
    EXPECT_FALSE(lice::LookUpResource(FakeModule(1), 5, "BMP", &bytes));
    // The lowercase lookup counted as the one read of this entry; the "BMP" miss did not.
    EXPECT_EQ(1, lice::ResourceReads(FakeModule(1), 5, "PNG"));
    // Removes only this module's entries; the other module's entry with the same id is still
    // found.
    lice::UnregisterResources(FakeModule(1));
    EXPECT_FALSE(lice::LookUpResource(FakeModule(1), 5, "PNG", &bytes));
    EXPECT_TRUE(lice::LookUpResource(FakeModule(2), 5, "PNG", &bytes));
    lice::UnregisterResources(FakeModule(2));
}
