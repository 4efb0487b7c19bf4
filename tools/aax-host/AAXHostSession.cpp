/*
 * Hosts one module session. open loads the module and runs registration into the recording
 * collection. It keeps the registration result and returns the session even when registration
 * failed. effect() takes the first registered effect, componentFor picks that effect's first
 * component whose input and output channel counts both match, and instantiate joins the two to
 * create an instance. RegistrationJson writes the whole collection as JSON text by hand, with
 * Quote escaping every string.
 */
#include "AAXHostSession.h"

#include <cstdio>
#include <sstream>

namespace ardix::aaxhost
{

std::unique_ptr<AAXHostSession> AAXHostSession::open(const std::string& path, std::string& error,
                                                     RegistrationFaults faults)
{
    // The faults are given to the session before loading, and a load failure leaves the message
    // from AAXHostModule in error.
    std::unique_ptr<AAXHostSession> session(new AAXHostSession(std::move(faults)));
    session->module = AAXHostModule::load(path, error);
    if (!session->module)
        return nullptr;
    session->result = session->module->registerPlugin(session->collection);
    return session;
}

const RecordedEffect* AAXHostSession::effect() const
{
    // Any effects after the first are never instantiated.
    return collection.effects.empty() ? nullptr : collection.effects.front().effect;
}

const RecordedComponent* AAXHostSession::componentFor(int32_t channels) const
{
    const RecordedEffect* registered = effect();
    // A null effect ends the loop at once. For example, a request for 2 channels skips a
    // 1-in/1-out component and a 1-in/2-out component.
    for (size_t i = 0; registered && i < registered->components.size(); ++i)
    {
        const RecordedComponent* component = registered->components[i];
        const auto input = static_cast<uint32_t>(component->property(AAX_eProperty_InputStemFormat));
        const auto output = static_cast<uint32_t>(component->property(AAX_eProperty_OutputStemFormat));
        if (AAX_STEM_FORMAT_CHANNEL_COUNT(input) == channels &&
            AAX_STEM_FORMAT_CHANNEL_COUNT(output) == channels)
            return component;
    }
    return nullptr;
}

std::unique_ptr<AAXHostInstance> AAXHostSession::instantiate(float sampleRate, int32_t channels,
                                                             std::string& error) const
{
    const RecordedEffect* registered = effect();
    if (!registered)
    {
        // The stored registration result is quoted to explain why no effect was recorded.
        error = "the module registered no effect (registration result " + std::to_string(result) + ")";
        return nullptr;
    }
    const RecordedComponent* component = componentFor(channels);
    if (!component)
    {
        error = "the effect has no " + std::to_string(channels) + "-channel component";
        return nullptr;
    }
    return AAXHostInstance::create(*registered, *component, sampleRate, error);
}

namespace
{
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        }
        else
            out += c;
    }
    return out + "\"";
}

// The most significant byte comes first; unprintable bytes become '?'. For example, 0x41424344
// gives "ABCD".
std::string FourChars(uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

std::string Hex(uint32_t value)
{
    char text[16];
    // The value is always written as 8 uppercase digits, such as 255 giving "0x000000FF", and is
    // quoted as a JSON string.
    std::snprintf(text, sizeof text, "0x%08X", value);
    return Quote(text);
}

// Items are separated by commas with none trailing; an empty list gives "[]".
template <typename List, typename Write> std::string Array(const List& list, Write write)
{
    std::string out = "[";
    bool first = true;
    for (const auto& item : list)
    {
        out += first ? "" : ",";
        out += write(item);
        first = false;
    }
    return out + "]";
}

const char* FieldKind(RecordedField::Kind kind)
{
    switch (kind)
    {
    case RecordedField::Kind::AudioIn:
        return "audio-in";
    case RecordedField::Kind::AudioOut:
        return "audio-out";
    case RecordedField::Kind::BufferLength:
        return "buffer-length";
    case RecordedField::Kind::Clock:
        return "clock";
    case RecordedField::Kind::PrivateData:
        return "private-data";
    case RecordedField::Kind::Meters:
        return "meters";
    case RecordedField::Kind::MidiNode:
        return "midi-node";
    }
    // Reached only for a kind outside the listed enumerators.
    return "unknown";
}

std::string FieldJson(const RecordedField& field)
{
    std::ostringstream out;
    // Only kind-specific keys are added: size for private data, node details for MIDI nodes, and
    // count for meters.
    out << "{\"index\":" << field.index << ",\"kind\":\"" << FieldKind(field.kind) << "\"";
    if (field.kind == RecordedField::Kind::PrivateData)
        out << ",\"size\":" << field.dataSize;
    if (field.kind == RecordedField::Kind::MidiNode)
        out << ",\"nodeType\":" << field.nodeType << ",\"name\":" << Quote(field.nodeName)
            << ",\"mask\":" << field.channelMask;
    if (field.kind == RecordedField::Kind::Meters)
        out << ",\"count\":" << field.meterCount;
    out << "}";
    return out.str();
}

std::string ComponentJson(const RecordedComponent* component)
{
    // The fallback is passed through to the component's property lookup, and the result is written
    // as unsigned.
    const auto property = [&](uint32_t id, int32_t fallback = 0)
    { return static_cast<uint32_t>(component->property(id, fallback)); };
    std::ostringstream out;
    out << "{\"inputStem\":" << Hex(property(AAX_eProperty_InputStemFormat))
        << ",\"outputStem\":" << Hex(property(AAX_eProperty_OutputStemFormat))
        << ",\"manufacturerId\":" << Quote(FourChars(property(AAX_eProperty_ManufacturerID)))
        << ",\"productId\":" << Quote(FourChars(property(AAX_eProperty_ProductID)))
        << ",\"nativeId\":" << Quote(FourChars(property(AAX_eProperty_PlugInID_Native)))
        << ",\"audioSuiteId\":" << Quote(FourChars(property(AAX_eProperty_PlugInID_AudioSuite, 0x6E6F6E65)))
        << ",\"renderProcedure\":" << (component->processProc ? "true" : "false") << ",\"properties\":"
        << Array(component->processProperties ? component->processProperties->properties
                                              : std::vector<std::pair<uint32_t, int32_t>>{},
                 [](const std::pair<uint32_t, int32_t>& p)
                 { return "[" + std::to_string(p.first) + "," + std::to_string(p.second) + "]"; })
        << ",\"fields\":" << Array(component->fields, FieldJson) << "}";
    return out.str();
}

std::string EffectJson(const RecordingCollection::AddedEffect& added)
{
    const RecordedEffect& effect = *added.effect;
    std::ostringstream out;
    // Procedures are written by their IDs only, never by their addresses.
    out << "{\"id\":" << Quote(added.id) << ",\"names\":" << Array(effect.names, Quote)
        << ",\"categories\":" << Array(effect.categories, [](uint32_t c) { return std::to_string(c); })
        << ",\"procedures\":"
        << Array(effect.procedures,
                 [](const std::pair<int32_t, void*>& p) { return std::to_string(p.first); })
        << ",\"components\":" << Array(effect.components, ComponentJson) << "}";
    return out.str();
}
} // namespace

std::string RegistrationJson(const RecordingCollection& registration, AAX_Result result)
{
    std::ostringstream out;
    // The result is written as a bare number and the package version as a quoted hex string.
    out << "{\"result\":" << result << ",\"manufacturer\":" << Array(registration.manufacturerNames, Quote)
        << ",\"packageNames\":" << Array(registration.packageNames, Quote)
        << ",\"packageVersion\":" << Hex(registration.packageVersion)
        << ",\"effects\":" << Array(registration.effects, EffectJson) << "}";
    return out.str();
}

} // namespace ardix::aaxhost
