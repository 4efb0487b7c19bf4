// Steinberg::CPluginFactory: a module's plug-in factory (IPluginFactory, IPluginFactory2,
// IPluginFactory3). Classes are registered with their class info and a creation function;
// createInstance makes one, asks it for the wanted interface and drops the creation reference.
// The factory starts with one reference, the module's.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <vector>

namespace Steinberg
{

class CPluginFactory : public IPluginFactory3
{
public:
    // Returns a new object with one reference, or null.
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // False for a null info or function, or a class id that is registered already.
    bool registerClass(const PClassInfo* info, CreateFunction createFunction, void* context = nullptr);
    bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);
    bool registerClass(const PClassInfoW* info, CreateFunction createFunction, void* context = nullptr);
    bool isClassRegistered(const FUID& cid) const;
    void removeAllClasses() { classes.clear(); }

    // IPluginFactory: a bad index answers kInvalidArgument.
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
    int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
    // kNoInterface with *obj null when the class is unknown, cannot be made or lacks the interface.
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;
    // IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;
    // IPluginFactory3: texts widened to UTF-16.
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
    tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    struct ClassEntry
    {
        PClassInfo2 info;
        PClassInfoW unicodeInfo;
        CreateFunction createFunction;
        void* context;
    };

    bool addClass(const PClassInfo2& info, const PClassInfoW& unicodeInfo, CreateFunction createFunction,
                  void* context);
    const ClassEntry* entryAt(int32 index) const;

    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
};

} // namespace Steinberg
