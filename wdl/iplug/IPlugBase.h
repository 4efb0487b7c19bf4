#pragma once

#include "ByteChunk.h"
#include "IParam.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// What the processor and the controller have in common: the plug-in's identity and its own copy of
// the parameter records. Each side holds one; they meet only through the host.
class IPlugBase
{
public:
    static constexpr int32_t kVersion = 0x00010100;
    static constexpr int32_t kMfrId = 0x5152444C; // 'QRDL'
    // Both sides' states start with these.
    static constexpr int32_t kStateMagic = 0x70666674;
    static constexpr int32_t kStateFormatVersion = 0x00020000;
    static constexpr int32_t kFormatVst3 = 1;
    static constexpr int32_t kFormatAuWrapper = 2;
    static constexpr int32_t kFormatAax = 4;
    static constexpr int32_t kHostUnknown = 0;
    static constexpr int32_t kHostProTools = 2;
    static constexpr int32_t kHostVst3AuWrapper = 29;
    static constexpr int kMaxHostNameLength = 255;

    // The deliverable's number of parameters and four-character code; the records are made here
    // and defined by the product's constructor.
    IPlugBase(int nParams, int32_t uniqueId);
    virtual ~IPlugBase();
    IPlugBase(const IPlugBase&) = delete;
    IPlugBase& operator=(const IPlugBase&) = delete;

    virtual int32_t UnserializeParams(const ByteChunk& chunk, int32_t startPos) = 0;
    virtual void SetLatency(int32_t samples) = 0;
    virtual void OnParamChange(int32_t paramIdx, int32_t sampleOffset) {}
    virtual bool SerializeState(ByteChunk& chunk);
    virtual int32_t UnserializeState(const ByteChunk& chunk, int32_t startPos);
    virtual void OnHostIdentified() {}

    void SetHost(const char* hostName);
    static int32_t LookUpHost(const char* hostName);
    bool SerializeParams(ByteChunk& chunk);

    int NParams() const { return static_cast<int>(params.size()); }
    // Null outside 0 .. NParams() - 1.
    IParam* GetParam(int paramIdx) const;

    bool IsInstrument() const { return isInstrument; }
    bool HasMidiIn() const { return hasMidiIn; }
    bool HasMidiOut() const { return hasMidiOut; }
    bool IsBypassed() const { return isBypassed.load(std::memory_order_relaxed); }
    int32_t GetVersion() const { return version; }
    int32_t GetHostVersion() const { return hostVersion; }
    int32_t GetUniqueId() const { return uniqueId; }
    int32_t GetMfrId() const { return mfrId; }
    int32_t GetLatency() const { return latency; }
    int32_t GetPluginFormat() const { return pluginFormat; }
    int32_t GetHostId() const { return hostId; }

protected:
    // Reads the parameter block from pos: values[i] and delivered[i] for every parameter that the
    // block holds, constrained to the record (NaN gives min, a switch lands on a position). A parameter the
    // block does not deliver, read-only or behind its end, keeps delivered[i] false. Answers the position
    // behind the block, or -1 when it ran short.
    int32_t ReadParamBlock(const ByteChunk& chunk, int32_t pos, double* values, bool* delivered) const;
    void SetBypassed(bool bypassed) { isBypassed.store(bypassed, std::memory_order_relaxed); }

    std::vector<std::unique_ptr<IParam>> params;
    bool isInstrument = false;
    bool hasMidiIn = false;
    bool hasMidiOut = false;
    // Written by the audio thread (bypass parameter) and read by the host's threads.
    std::atomic<bool> isBypassed{false};
    int32_t version = kVersion;
    int32_t hostVersion = 0;
    int32_t uniqueId;
    int32_t mfrId = kMfrId;
    int32_t latency = 0;
    int32_t pluginFormat = kFormatAax;
    int32_t hostId = -1;
};
