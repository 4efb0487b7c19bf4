/*
 * Implements an IPluginFactory3 that keeps a list of registered classes. Each entry holds the
 * class's description both as PClassInfo2 and as PClassInfoW, together with its create function
 * and context. The three registerClass overloads convert whichever form they receive into the
 * other, and all of them go through addClass. The getClassInfo calls copy out of the entry at an
 * index, and createInstance finds the entry by cid, creates the object and hands back the
 * interface asked for.
 */
#include "vst3/CPluginFactory.h"

#include <cstring>

namespace Steinberg
{

namespace
{
// Through unsigned char: a plain char above 0x7F would sign-extend.
template <size_t N> void widen(char16 (&dest)[N], const char8* source)
{
    // Copies at most N - 1 characters and zero-fills the rest, so dest is always terminated; for
    // example, byte 0xE9 becomes 0x00E9 rather than 0xFFE9.
    size_t i = 0;
    for (; i + 1 < N && source[i] != 0; ++i)
        dest[i] = static_cast<char16>(static_cast<unsigned char>(source[i]));
    std::fill(dest + i, dest + N, char16(0));
}

// Anything outside ASCII becomes '_': the 8-bit fields carry no encoding.
template <size_t N> void narrow(char8 (&dest)[N], const char16* source)
{
    // Truncates and terminates the same way as widen; for example, U+00E9 becomes '_' while 'A'
    // (0x41) is kept.
    size_t i = 0;
    for (; i + 1 < N && source[i] != 0; ++i)
        dest[i] = source[i] < 0x80 ? static_cast<char8>(source[i]) : '_';
    std::fill(dest + i, dest + N, char8(0));
}

template <size_t N, size_t M> void copyText(char8 (&dest)[N], const char8 (&source)[M])
{
    // A size mismatch between the two structs' fields becomes a compile error rather than a short
    // or overlong copy.
    static_assert(N == M, "fields of the same size");
    std::memcpy(dest, source, N);
}

// The cid, cardinality, category, class flags and subcategories are copied unchanged; only name,
// vendor, version and sdkVersion are widened.
PClassInfoW toUnicode(const PClassInfo2& info)
{
    PClassInfoW unicode;
    std::memcpy(unicode.cid, info.cid, sizeof(TUID));
    unicode.cardinality = info.cardinality;
    copyText(unicode.category, info.category);
    widen(unicode.name, info.name);
    unicode.classFlags = info.classFlags;
    copyText(unicode.subCategories, info.subCategories);
    widen(unicode.vendor, info.vendor);
    widen(unicode.version, info.version);
    widen(unicode.sdkVersion, info.sdkVersion);
    return unicode;
}

// Lossy in the other direction: any non-ASCII character in the four text fields is replaced.
PClassInfo2 fromUnicode(const PClassInfoW& unicode)
{
    PClassInfo2 info;
    std::memcpy(info.cid, unicode.cid, sizeof(TUID));
    info.cardinality = unicode.cardinality;
    copyText(info.category, unicode.category);
    narrow(info.name, unicode.name);
    info.classFlags = unicode.classFlags;
    copyText(info.subCategories, unicode.subCategories);
    narrow(info.vendor, unicode.vendor);
    narrow(info.version, unicode.version);
    narrow(info.sdkVersion, unicode.sdkVersion);
    return info;
}
} // namespace

IMPLEMENT_REFCOUNT(CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    // Each QUERY_INTERFACE returns from the function when the iid matches. FUnknown is answered
    // through the IPluginFactory base, and the newest interface is tried first.
    QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
    QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
    *obj = nullptr;
    return kNoInterface;
}

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info)
{
    FUNKNOWN_CTOR;
}

CPluginFactory::~CPluginFactory()
{
    FUNKNOWN_DTOR;
}

bool CPluginFactory::addClass(const PClassInfo2& info, const PClassInfoW& unicodeInfo,
                              CreateFunction createFunction, void* context)
{
    // A second class with the same cid is refused, and the first registration stays in place.
    if (!createFunction || isClassRegistered(FUID::fromTUID(info.cid)))
        return false;
    classes.push_back({info, unicodeInfo, createFunction, context});
    return true;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction createFunction, void* context)
{
    if (!info)
        return false;
    // PClassInfo has no flags, subcategories, vendor or versions, so those fields keep the values
    // PClassInfo2 is constructed with.
    PClassInfo2 info2;
    std::memcpy(info2.cid, info->cid, sizeof(TUID));
    info2.cardinality = info->cardinality;
    copyText(info2.category, info->category);
    copyText(info2.name, info->name);
    return addClass(info2, toUnicode(info2), createFunction, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context)
{
    return info && addClass(*info, toUnicode(*info), createFunction, context);
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunction createFunction, void* context)
{
    return info && addClass(fromUnicode(*info), *info, createFunction, context);
}

// A linear search comparing raw 16-byte ids, so registration and lookup cost grows with the number
// of classes.
bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
    for (const ClassEntry& entry : classes)
        if (FUnknownPrivate::iidEqual(entry.info.cid, cid.toTUID()))
            return true;
    return false;
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(classes.size()))
        return nullptr;
    return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    // Only the fields PClassInfo has are filled; the caller's other memory is left untouched.
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    copyText(info->category, entry->info.category);
    copyText(info->name, entry->info.name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    std::memcpy(info, &entry->info, sizeof(PClassInfo2));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    std::memcpy(info, &entry->unicodeInfo, sizeof(PClassInfoW));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (const ClassEntry& entry : classes)
    {
        if (!FUnknownPrivate::iidEqual(entry.info.cid, cid))
            continue;
        // The reference the create function hands back is released right after queryInterface, so
        // obj keeps only the reference queryInterface added.
        FUnknown* instance = entry.createFunction(entry.context);
        if (!instance)
            return kNoInterface;
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        // A success code with a null pointer is treated as failure too, so the caller never gets
        // kResultOk together with null.
        if (result != kResultOk || !*obj)
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    // A cid that matches no entry answers kNoInterface, the same as an unsupported interface.
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    return kNotImplemented;
}

} // namespace Steinberg
