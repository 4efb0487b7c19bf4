/*
 * Owns the shared parameter records and identifies the host from its name string. The constructor
 * creates one empty IParam per parameter, which the product's constructor then defines. SetHost
 * maps the name through LookUpHost and may switch the plug-in format. State is a version word
 * followed by one double per writable parameter in index order, and ReadParamBlock reads that
 * block back for the subclasses' UnserializeParams.
 */
#include "IPlugBase.h"

#include <cstring>

namespace
{
struct HostName
{
    const char* substring;
    int32_t id;
};

// Searched in this order; the first substring found anywhere in the lower-cased name wins.
constexpr HostName kHostNames[] = {
    {"cubase", 3},
    {"reaper", 1},
    {"nuendo", 4},
    {"cakewalk", 5},
    {"samplitude", 8},
    {"fruity", 7},
    {"live", 9},
    {"melodyne", 12},
    {"vstmanlib", 13},
    {"aulab", 14},
    {"garageband", 22},
    {"forte", 15},
    {"chainer", 16},
    {"audition", 17},
    {"orion", 18},
    {"sawstudio", 20},
    {"logic", 21},
    {"digital", 23},
    {"audiomulch", 25},
    {"presonus", 26},
    {"vst3plugintesthost", 27},
    {"protools", 2},
    {"ardour", 28},
    {"standalone", 24},
    {"vst3-au wrapper", 29},
};
} // namespace

IPlugBase::IPlugBase(int nParams, int32_t id) : uniqueId(id)
{
    // A negative count makes no records.
    params.reserve(static_cast<size_t>(nParams > 0 ? nParams : 0));
    for (int i = 0; i < nParams; ++i)
        params.push_back(std::make_unique<IParam>());
}

IPlugBase::~IPlugBase()
{
    while (!params.empty())
        params.pop_back();
}

IParam* IPlugBase::GetParam(int paramIdx) const
{
    if (paramIdx < 0 || paramIdx >= NParams())
        return nullptr;
    return params[static_cast<size_t>(paramIdx)].get();
}

int32_t IPlugBase::LookUpHost(const char* hostName)
{
    // Only the first kMaxHostNameLength characters are searched, ASCII-lowercased; a null name
    // matches nothing and gives kHostUnknown. Example: "My Live Host" becomes "my live host",
    // matches "live" and gives 9.
    char lower[kMaxHostNameLength + 1] = {};
    if (hostName)
    {
        for (int i = 0; i < kMaxHostNameLength && hostName[i]; ++i)
        {
            const char c = hostName[i];
            lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    for (const HostName& host : kHostNames)
    {
        if (std::strstr(lower, host.substring))
            return host.id;
    }
    return kHostUnknown;
}

void IPlugBase::SetHost(const char* hostName)
{
    hostId = LookUpHost(hostName);
    // Any other host keeps the current plug-in format.
    hostVersion = 0;
    if (hostId == kHostVst3AuWrapper)
        pluginFormat = kFormatAuWrapper;
    else if (hostId == kHostProTools)
        pluginFormat = kFormatAax;
}

bool IPlugBase::SerializeParams(ByteChunk& chunk)
{
    bool ok = true;
    for (const auto& param : params)
    {
        if (param->IsReadOnly())
            continue;
        // PutDouble runs before the && so every parameter is still written after a failure; ok
        // ends false if any write failed.
        ok = chunk.PutDouble(param->GetValue()) > 0 && ok;
    }
    return ok;
}

int32_t IPlugBase::ReadParamBlock(const ByteChunk& chunk, int32_t pos, double* values, bool* delivered) const
{
    for (int i = 0; i < NParams(); ++i)
    {
        delivered[i] = false;
        const IParam* param = params[static_cast<size_t>(i)].get();
        // Read-only parameters take no bytes, matching SerializeParams; once pos is -1, the
        // remaining parameters are only marked undelivered.
        if (pos < 0 || param->IsReadOnly())
            continue;
        double v = 0.0;
        pos = chunk.GetDouble(&v, pos);
        // A block that ends early leaves this and the following parameters as they are.
        if (pos < 0)
            continue;
        values[i] = param->Constrain(v);
        delivered[i] = true;
    }
    return pos;
}

bool IPlugBase::SerializeState(ByteChunk& chunk)
{
    if (chunk.PutInt32(version) <= 0)
        return false;
    return SerializeParams(chunk);
}

int32_t IPlugBase::UnserializeState(const ByteChunk& chunk, int32_t startPos)
{
    // The version word is skipped, not checked.
    int32_t pos = -1;
    // The sum is taken in 64 bits so a start near INT32_MAX cannot overflow; a negative start or a
    // short chunk passes -1 on.
    if (startPos >= 0 && static_cast<int64_t>(startPos) + 4 <= chunk.Size())
        pos = startPos + 4;
    return UnserializeParams(chunk, pos);
}
