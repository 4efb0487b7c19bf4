// A host binds a module's exported symbols by name: with RTLD_GLOBAL, another module's calls can land in
// this module's code, and a unique symbol (STB_GNU_UNIQUE: an inline variable, or a static local of an
// inline function) binds across modules whatever the flags and keeps the module mapped after dlclose.
// So a VST3 module exports exactly what a host looks up, and no module a unique symbol. Read from the
// module's dynamic symbol table, as the dynamic linker reads it.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct DynamicSymbol
{
    std::string name;
    unsigned char binding; // STB_GLOBAL, STB_WEAK, STB_GNU_UNIQUE, ...
};

/** The symbols a 64-bit ELF shared object defines in its dynamic symbol table; `error` set when the file
    cannot be read as one. */
std::vector<DynamicSymbol> definedDynamicSymbols(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(file ? static_cast<size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto fits = [&](Elf64_Off offset, Elf64_Xword size)
    { return offset <= bytes.size() && size <= bytes.size() - offset; };

    Elf64_Ehdr header{};
    if (!fits(0, sizeof header) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_CLASS] != ELFCLASS64)
    {
        error = path + " is no 64-bit ELF file";
        return {};
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    const auto sectionAt = [&](size_t index)
    {
        Elf64_Shdr section{};
        std::memcpy(&section, bytes.data() + header.e_shoff + index * header.e_shentsize, sizeof section);
        return section;
    };
    if (header.e_shentsize != sizeof(Elf64_Shdr) ||
        !fits(header.e_shoff, Elf64_Xword{header.e_shnum} * header.e_shentsize))
    {
        error = path + " has no readable section table";
        return {};
    }

    for (size_t i = 0; i < header.e_shnum; ++i)
    {
        const auto table = sectionAt(i);
        if (table.sh_type != SHT_DYNSYM)
            continue;
        const auto names = table.sh_link < header.e_shnum ? sectionAt(table.sh_link) : Elf64_Shdr{};
        if (table.sh_entsize != sizeof(Elf64_Sym) || !fits(table.sh_offset, table.sh_size) ||
            names.sh_type != SHT_STRTAB || !fits(names.sh_offset, names.sh_size) || names.sh_size == 0)
        {
            error = path + " has a damaged dynamic symbol table";
            return {};
        }
        const char* text = bytes.data() + names.sh_offset;
        std::vector<DynamicSymbol> symbols;
        for (size_t s = 1; s < table.sh_size / sizeof(Elf64_Sym); ++s) // entry 0 is the null symbol
        {
            Elf64_Sym symbol{};
            std::memcpy(&symbol, bytes.data() + table.sh_offset + s * sizeof symbol, sizeof symbol);
            if (symbol.st_shndx == SHN_UNDEF)
                continue;
            if (symbol.st_name >= names.sh_size)
            {
                error = path + " names a symbol outside its string table";
                return {};
            }
            symbols.push_back({std::string(text + symbol.st_name,
                                           strnlen(text + symbol.st_name, names.sh_size - symbol.st_name)),
                               static_cast<unsigned char>(ELF64_ST_BIND(symbol.st_info))});
        }
        return symbols;
    }
    error = path + " has no dynamic symbol table";
    return {};
}

std::string readable(const std::string& name)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? demangled.get() : name;
}

struct BuiltModule
{
    const char* id;
    const char* file;
};

// GoogleTest names a failed case's parameter with this.
void PrintTo(const BuiltModule& module, std::ostream* out)
{
    *out << module.file;
}

std::string caseName(const testing::TestParamInfo<BuiltModule>& row)
{
    return row.param.id;
}

#ifdef TOLVAN_EQ_VST3
const BuiltModule vst3Modules[] = {
    {"TolvanEq", TOLVAN_EQ_VST3},
    {"CorvaneCompressor", CORVANE_COMPRESSOR_VST3},
    {"Fixture", FIXTURE_VST3},
    {"TolvanEqLoopback", TOLVAN_EQ_LOOPBACK_VST3},
    {"CorvaneCompressorLoopback", CORVANE_COMPRESSOR_LOOPBACK_VST3},
};
#endif

const BuiltModule aaxModules[] = {
    {"TolvanEq", TOLVAN_EQ_AAX},
    {"CorvaneCompressor", CORVANE_COMPRESSOR_AAX},
};

class ModuleSymbolsTest : public testing::TestWithParam<BuiltModule>
{
protected:
    std::vector<DynamicSymbol> symbols;

    void SetUp() override
    {
        std::string error;
        symbols = definedDynamicSymbols(GetParam().file, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_FALSE(symbols.empty()) << GetParam().file << " exports nothing";
    }
};

TEST_P(ModuleSymbolsTest, HasNoUniqueSymbol)
{
    std::vector<std::string> unique;
    for (const auto& symbol : symbols)
        if (symbol.binding == STB_GNU_UNIQUE)
            unique.push_back(readable(symbol.name));
    EXPECT_EQ(unique, std::vector<std::string>{}) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(Aax, ModuleSymbolsTest, testing::ValuesIn(aaxModules), caseName);

#ifdef TOLVAN_EQ_VST3
INSTANTIATE_TEST_SUITE_P(Vst3, ModuleSymbolsTest, testing::ValuesIn(vst3Modules), caseName);

// An AAX module exports the AAX wrapper's entries too; a VST3 module what a Linux VST3 host looks up alone.
class Vst3ModuleSymbolsTest : public ModuleSymbolsTest
{
};

TEST_P(Vst3ModuleSymbolsTest, ExportsTheEntryPointsAlone)
{
    std::vector<std::string> names;
    for (const auto& symbol : symbols)
        names.push_back(readable(symbol.name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}))
        << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3ModuleSymbolsTest, testing::ValuesIn(vst3Modules), caseName);
#endif
} // namespace
