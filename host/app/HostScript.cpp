/*
 * Turns a script, one JSON object on a line, into a list of checked HostScriptStep values.
 * HostScript::parse walks the lines and gives each object to parseStep, which looks up the op,
 * refuses fields the op does not take and reads the rest through typed readers such as number and
 * text. These report faults through bad, whose StepError knows no line; parse catches it and
 * throws a HostError with the script name and line. The list is returned after the last line has
 * passed, so a late fault shows before a caller has any step to run.
 */
#include "host/app/HostScript.h"

#include "host/app/HostError.h"
#include "host/app/HostInputFile.h"
#include "host/units/SNSimulatedUnit.h"
#include "platform/soundnode/SoundNodeStatus.h"
#include "platform/soundnode/SoundNodeTypes.h"
#include "platform/ui/UXEvent.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

using nlohmann::json;

namespace {

// A fault without its place. It is not a json::exception, so the two handlers in parse can tell
// them apart.
struct StepError {
    std::string reason;
};

// Being noreturn, it lets the readers go on to use a found field without an else branch, and lets
// callField end without a return value.
[[noreturn]] void bad(const std::string& reason) { throw StepError{reason}; }

// The fallback stands in for a missing field and not for a wrong one: an optional field that is
// present must still be a finite number.
double number(const json& object, const char* field, bool required = true, double fallback = 0)
{
    auto found = object.find(field);
    if (found == object.end()) {
        if (required)
            bad(std::string("missing \"") + field + "\"");
        return fallback;
    }
    if (!found->is_number())
        bad(std::string("\"") + field + "\" is not a number");
    const double value = found->get<double>();
    // Range tests such as seconds < 0 || seconds > 60 are false for NaN, so a value that is not
    // finite has to be stopped here.
    if (!std::isfinite(value))
        bad(std::string("\"") + field + "\" is not finite");
    return value;
}

uint32_t unsignedNumber(const json& object, const char* field, bool required)
{
    const double value = number(object, field, required, 0);
    // A double holds each 32-bit whole number exactly, so the comparison loses nothing: 4294967295
    // passes, while -1, 1.5 and 4294967296 are refused. The check must come before the cast, which
    // is undefined for values out of range.
    if (value < 0 || value > double(std::numeric_limits<uint32_t>::max()) || value != std::floor(value))
        bad(std::string("\"") + field + "\" is not a whole number from 0 to 4294967295");
    return uint32_t(value);
}

// An empty string is accepted here; callers that need a name or a path test for it themselves.
std::string text(const json& object, const char* field)
{
    auto found = object.find(field);
    if (found == object.end())
        bad(std::string("missing \"") + field + "\"");
    if (!found->is_string())
        bad(std::string("\"") + field + "\" is not a string");
    return found->get<std::string>();
}

UXPoint pointField(const json& object, const char* field)
{
    auto found = object.find(field);
    if (found == object.end())
        bad(std::string("missing \"") + field + "\"");
    // Exactly two numbers: [10, 20] passes, while [10] and [10, "20"] are refused before the
    // elements are read as doubles.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() || !(*found)[1].is_number())
        bad(std::string("\"") + field + "\" is not [x, y]");
    const double x = (*found)[0].get<double>(), y = (*found)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y))
        bad(std::string("\"") + field + "\" is not finite");
    return UXMakePoint(x, y);
}

uint64_t modifiers(const json& object)
{
    auto found = object.find("modifiers");
    if (found == object.end())
        return 0;
    if (!found->is_array())
        bad("\"modifiers\" is not an array");
    static const std::map<std::string, uint64_t> flags = {
        {"shift", UXEventModifierFlagShift},
        {"control", UXEventModifierFlagControl},
        {"option", UXEventModifierFlagOption},
        {"command", UXEventModifierFlagCommand},
    };
    // The flags are combined with OR, so a name given twice counts once and an empty array means
    // no modifiers.
    uint64_t result = 0;
    for (const json& entry : *found) {
        if (!entry.is_string())
            bad("a modifier is not a string");
        auto flag = flags.find(entry.get<std::string>());
        if (flag == flags.end())
            bad("unknown modifier \"" + entry.get<std::string>() + "\" (shift, control, option, command)");
        result |= flag->second;
    }
    return result;
}

// An address field of "fail": omitted or "*" is any (kSNWildcard).
uint32_t addressField(const json& object, const char* field)
{
    auto found = object.find(field);
    // Other strings are refused just below rather than in unsignedNumber, whose message does not
    // mention "*".
    if (found == object.end() || (found->is_string() && found->get<std::string>() == "*"))
        return kSNWildcard;
    if (found->is_string())
        bad(std::string("\"") + field + "\" is a whole number or \"*\"");
    return unsignedNumber(object, field, true);
}

// "GetParameter" or the interface function's name "SoundNodeGetParameter"; "*" for any.
std::optional<SNSimulatedCall> callField(const json& object)
{
    // An empty result means that the step applies to any call, whether "call" is left out or is
    // "*".
    if (!object.contains("call"))
        return std::nullopt;
    const std::string name = text(object, "call");
    if (name == "*")
        return std::nullopt;
    using Call = SNSimulatedCall;
    // Collects the names while searching. The message below is reached after the loop has run to
    // its end, so it then lists the full set.
    std::string known;
    for (Call call : {Call::GetPropertyInfo, Call::GetProperty, Call::SetProperty, Call::GetParameter,
                      Call::SetParameter, Call::Reset, Call::MIDIEvent}) {
        const std::string callName = SNSimulatedCallName(call);
        if (name == callName || name == "SoundNode" + callName)
            return call;
        known += (known.empty() ? "" : ", ") + callName;
    }
    bad("unknown call \"" + name + "\" (" + known + ", or \"*\")");
}

// A whole number, or a status's name ("kSNErr_InvalidValue").
SNStatus statusField(const json& object)
{
    // The caller must know that "status" is present, because operator[] on a const json object may
    // not be used with a missing key.
    const json& field = object["status"];
    if (field.is_string()) {
        const std::string name = field.get<std::string>();
        // Tries the codes one by one, which works because the range runs upwards from
        // kSNErr_InvalidValue to kSNErr_InvalidUnit. kSNErr_NotInitialized is tried separately
        // after it.
        for (SNStatus status = kSNErr_InvalidValue; status <= kSNErr_InvalidUnit; ++status)
            if (name == SNStatusName(status))
                return status;
        if (name == SNStatusName(kSNErr_NotInitialized))
            return kSNErr_NotInitialized;
        bad("unknown status \"" + name + "\"");
    }
    const double status = number(object, "status");
    // A status may be negative, so the limits are those of SNStatus and not those of
    // unsignedNumber. They are tested before the cast below.
    if (status != std::floor(status) || status < std::numeric_limits<SNStatus>::min() ||
        status > std::numeric_limits<SNStatus>::max())
        bad("\"status\" is a whole 32-bit number or a status name");
    return SNStatus(status);
}

void parseFailure(const json& object, HostScriptStep& step)
{
    // Omitted address fields become wildcards, so a bare {"op":"fail"} matches any call on any id,
    // scope and element and gives it kSNErr_Unsupported.
    step.call = callField(object);
    step.id = addressField(object, "id");
    step.scope = addressField(object, "scope");
    step.element = addressField(object, "element");
    SNSimulatedFailure& failure = step.failure;
    // "nan" and "size" are read before the status because its default depends on them:
    // {"op":"fail","nan":true} gets kSNNoErr, so the call succeeds with a changed answer.
    if (object.contains("nan")) {
        if (!object["nan"].is_boolean())
            bad("\"nan\" is true or false");
        failure.nan = object["nan"].get<bool>();
    }
    if (object.contains("size"))
        failure.wrongSize = unsignedNumber(object, "size", true);
    // Without a changed answer the calls fail; with one they succeed unless a status is given.
    failure.status = object.contains("status") ? statusField(object)
                     : (failure.nan || failure.wrongSize) ? kSNNoErr
                                                          : kSNErr_Unsupported;
    // The upper limit keeps the cast to int in range. Without "count" the failure keeps its
    // default.
    if (object.contains("count")) {
        const double count = number(object, "count");
        if (count < 0 || count > 1e9 || count != std::floor(count))
            bad("\"count\" is a whole number from 0 to 1000000000");
        failure.count = int(count);
    }
}

const std::map<std::string, HostScriptStep::Op>& opNames()
{
    using Op = HostScriptStep::Op;
    // The spelling used in scripts. A new op needs an entry here, its fields in allowedFields,
    // where an op without a case is allowed none, and a case in parseStep that reads them.
    static const std::map<std::string, Op> names = {
        {"mouseDown", Op::MouseDown},   {"mouseDragged", Op::MouseDragged}, {"mouseUp", Op::MouseUp},
        {"mouseMoved", Op::MouseMoved}, {"click", Op::Click},               {"drag", Op::Drag},
        {"scroll", Op::Scroll},         {"key", Op::Key},                   {"type", Op::Type},
        {"advance", Op::Advance},       {"automate", Op::Automate},         {"render", Op::Render},
        {"snapshot", Op::Snapshot},     {"dumpViews", Op::DumpViews},       {"saveState", Op::SaveState},
        {"restoreState", Op::RestoreState}, {"choose", Op::Choose},         {"answer", Op::Answer},
        {"close", Op::Close},
        {"fail", Op::Fail},             {"setProperty", Op::SetProperty},   {"channels", Op::Channels},
        {"controlTint", Op::ControlTint}, {"activate", Op::Activate},
        {"drop", Op::Drop},             {"preset", Op::Preset},             {"saveUnitState", Op::SaveUnitState},
        {"restoreUnitState", Op::RestoreUnitState},
        {"resetUnit", Op::ResetUnit},
        {"wait", Op::Wait},
        {"midi", Op::MIDI},             {"unit", Op::Unit},                 {"dumpUnit", Op::DumpUnit},
        {"resize", Op::Resize},
    };
    return names;
}

// The fields each op may carry, besides "op".
std::set<std::string> allowedFields(HostScriptStep::Op op)
{
    using Op = HostScriptStep::Op;
    // parseStep reads these three ahead of its switch without looking at the op, so it is this
    // table that keeps them away from ops that are not mouse or keyboard input.
    const std::set<std::string> input = {"modifiers", "clickCount", "in"};
    auto with = [&](std::set<std::string> fields) {
        fields.insert(input.begin(), input.end());
        return fields;
    };
    switch (op) {
    case Op::MouseDown: case Op::MouseDragged: case Op::MouseUp: case Op::MouseMoved: case Op::Click:
        return with({"x", "y"});
    case Op::Drag: return with({"from", "to", "steps"});
    case Op::Scroll: return with({"x", "y", "dx", "dy"});
    case Op::Key: return with({"key", "keyCode", "chars"});
    case Op::Type: return with({"text"});
    case Op::Advance: case Op::Wait: return {"seconds"};
    case Op::Automate: return {"parameter", "scope", "element", "value"};
    case Op::Render: return {"on"};
    case Op::Snapshot: return {"png", "full"};
    case Op::DumpViews: case Op::SaveState: case Op::RestoreState: case Op::SaveUnitState: case Op::RestoreUnitState:
    case Op::DumpUnit:
        return {"file"};
    case Op::MIDI: return {"status", "data1", "data2"};
    case Op::Unit: return {}; // a hook takes any fields: the unit checks them
    case Op::Choose: return {"item", "path", "hold"};
    case Op::Preset: return {"number"};
    case Op::Answer: return {"files", "button", "steps"};
    case Op::Close: case Op::ResetUnit: return {};
    case Op::Fail: return {"call", "id", "scope", "element", "status", "count", "nan", "size"};
    case Op::SetProperty: return {"property", "scope", "element", "value"};
    case Op::Channels: return {"count"};
    case Op::ControlTint: return {"tint"};
    // A boolean here, unlike the "key" of a key step, which is a string.
    case Op::Activate: return {"key"};
    case Op::Drop: return {"x", "y", "files", "operations", "leave"};
    case Op::Resize: return {"width", "height"};
    }
    return {};
}

// The strings of the array "files".
std::vector<std::string> fileList(const json& object)
{
    // The key must exist, as for "status" above; the callers test for "files" first.
    const json& files = object["files"];
    if (!files.is_array())
        bad("\"files\" is not an array");
    std::vector<std::string> paths;
    for (const json& f : files) {
        if (!f.is_string())
            bad("a file is not a string");
        paths.push_back(f.get<std::string>());
    }
    return paths;
}

// A drag source's operation names as the toolkit's operation bits.
uint32_t operationMask(const json& names)
{
    static const std::map<std::string, uint32_t> bits = {
        {"copy", 1}, {"link", 2}, {"generic", 4}, {"private", 8}, {"move", 16}, {"delete", 32},
    };
    if (!names.is_array())
        bad("\"operations\" is not an array");
    // ["copy", "move"] gives 1 | 16 = 17, and an empty array gives 0.
    uint32_t mask = 0;
    for (const json& name : names) {
        // An entry that is not a string is treated as an unknown name and so gets the same
        // message.
        auto found = name.is_string() ? bits.find(name.get<std::string>()) : bits.end();
        if (found == bits.end())
            bad("an operation is copy, link, generic, private, move or delete");
        mask |= found->second;
    }
    return mask;
}

// Declared ahead because parseStep and answerSteps call each other. The recursion goes one level
// deep, since answerSteps refuses an "answer" among its steps.
HostScriptStep parseStep(const json& object);

// The steps an answer runs inside its dialog: input (menu choices included), time and output
// steps only.
std::vector<HostScriptStep> answerSteps(const json& object)
{
    using Op = HostScriptStep::Op;
    const json& steps = object["steps"];
    if (!steps.is_array())
        bad("\"steps\" is not an array");
    std::vector<HostScriptStep> parsed;
    for (const json& entry : steps) {
        // Refused before it is read: an answer inside an answer would nest without bound.
        if (entry.is_object() && entry.contains("op") && entry["op"] == "answer")
            bad("\"answer\" cannot run inside a dialog (mouse, key, type, scroll, drag, advance, choose, snapshot, dumpViews)");
        // An inner step passes the same field checks as one on a line of its own; parse fills in
        // its line number later.
        HostScriptStep step = parseStep(entry);
        switch (step.op) {
        case Op::MouseDown: case Op::MouseDragged: case Op::MouseUp: case Op::MouseMoved: case Op::Click:
        case Op::Drag: case Op::Scroll: case Op::Key: case Op::Type: case Op::Advance: case Op::Snapshot:
        case Op::DumpViews: case Op::Choose:
            // The dialog is already the target of these steps, so "in" would name a second one.
            if (step.inSheet)
                bad("a step of \"steps\" acts in the dialog: it takes no \"in\"");
            parsed.push_back(std::move(step));
            break;
        default:
            bad("\"" + step.opName + "\" cannot run inside a dialog (mouse, key, type, scroll, drag, advance, choose, snapshot, dumpViews)");
        }
    }
    return parsed;
}

HostScriptStep parseStep(const json& object)
{
    using Op = HostScriptStep::Op;
    if (!object.is_object())
        bad("a step is a JSON object");
    // Read before the other fields, since the op decides which of them are allowed.
    const std::string name = text(object, "op");
    auto found = opNames().find(name);
    if (found == opNames().end())
        bad("unknown op \"" + name + "\"");
    HostScriptStep step;
    step.op = found->second;
    step.opName = name;
    // Refusing unknown fields keeps a misspelt optional one from being ignored: a click with
    // "modifier" instead of "modifiers" fails with a message that names the field.
    const std::set<std::string> allowed = allowedFields(step.op);
    for (auto it = object.begin(); it != object.end() && step.op != Op::Unit; ++it)
        if (it.key() != "op" && !allowed.count(it.key()))
            bad("\"" + name + "\" takes no \"" + it.key() + "\"");
    if (step.op == Op::Unit) {
        // Every other field is the hook's.
        step.hook = text(object, "hook");
        // Works on a copy, as the step object is const. {"op":"unit","hook":"h","a":1} leaves
        // {"a":1} for the hook. Returning from here skips the shared fields below, so a hook may
        // give "modifiers" or "in" a meaning of its own.
        json arguments = object;
        arguments.erase("op");
        arguments.erase("hook");
        step.argumentsJSON = arguments.dump();
        return step;
    }
    step.modifiers = modifiers(object);
    // Without the field the step keeps its default click count.
    if (object.contains("clickCount")) {
        const double count = number(object, "clickCount");
        if (count < 1 || count > 10 || count != std::floor(count))
            bad("\"clickCount\" is a whole number from 1 to 10");
        step.clickCount = int(count);
    }
    if (object.contains("in")) {
        if (!object["in"].is_string() || object["in"].get<std::string>() != "sheet")
            bad("\"in\" is \"sheet\"");
        step.inSheet = true;
    }
    switch (step.op) {
    case Op::MouseDown: case Op::MouseDragged: case Op::MouseUp: case Op::MouseMoved: case Op::Click:
        step.point = UXMakePoint(number(object, "x"), number(object, "y"));
        break;
    case Op::Drag: {
        step.point = pointField(object, "from");
        step.to = pointField(object, "to");
        // A drag without "steps" gets 4. The range test below comes before the cast to int.
        const double steps = number(object, "steps", false, 4);
        if (steps < 1 || steps > 10000 || steps != std::floor(steps))
            bad("\"steps\" is a whole number from 1 to 10000");
        step.steps = int(steps);
        break;
    }
    case Op::Scroll:
        step.point = UXMakePoint(number(object, "x"), number(object, "y"));
        // "dy" is required unless "dx" is there: {"dx":3} scrolls with dy 0, while a step with
        // neither fails for the missing "dy".
        step.dy = number(object, "dy", !object.contains("dx"), 0);
        step.dx = number(object, "dx", false, 0);
        break;
    case Op::Key:
        // The two sides are equal when both fields are present and when neither is, so one test
        // refuses both cases.
        if (object.contains("key") == object.contains("keyCode"))
            bad("\"key\" takes either \"key\" or \"keyCode\"");
        if (object.contains("keyCode")) {
            const double code = number(object, "keyCode");
            if (code < 0 || code >= 0xFFFF || code != std::floor(code))
                bad("\"keyCode\" is a whole number from 0 to 65534");
            step.keyCode = uint16_t(code);
            // The characters are optional with a key code; without them chars keeps its default.
            if (object.contains("chars"))
                step.chars = text(object, "chars");
            break;
        }
        // Reached just for a named key, as the key code branch has left the switch by now.
        if (object.contains("chars"))
            bad("\"chars\" goes with \"keyCode\"");
        step.key = text(object, "key");
        if (step.key.empty())
            bad("\"key\" is empty");
        break;
    case Op::Type:
        step.text = text(object, "text");
        break;
    case Op::Advance:
        step.seconds = number(object, "seconds");
        if (step.seconds < 0 || step.seconds > 3600)
            bad("\"seconds\" is from 0 to 3600");
        break;
    case Op::Wait:
        step.seconds = number(object, "seconds");
        if (step.seconds < 0 || step.seconds > 60)
            bad("\"seconds\" is from 0 to 60");
        break;
    case Op::Automate:
        // The parameter id must be given; scope and element fall back to 0.
        step.parameter = unsignedNumber(object, "parameter", true);
        step.scope = unsignedNumber(object, "scope", false);
        step.element = unsignedNumber(object, "element", false);
        step.value = float(number(object, "value"));
        break;
    case Op::Render: {
        // There is no default here, so a render step has to say which way it switches. The "key"
        // of an activate step, in contrast, may be left out.
        auto on = object.find("on");
        if (on == object.end() || !on->is_boolean())
            bad("\"on\" is true or false");
        step.on = on->get<bool>();
        break;
    }
    case Op::Snapshot: {
        step.file = text(object, "png");
        if (step.file.empty())
            bad("\"png\" is empty");
        auto full = object.find("full");
        if (full != object.end() && !full->is_boolean())
            bad("\"full\" is true or false");
        // The first half guards the second: an iterator at the end must not be read. A missing
        // "full" therefore means false.
        step.full = full != object.end() && full->get<bool>();
        break;
    }
    case Op::DumpViews: case Op::SaveState: case Op::RestoreState: case Op::SaveUnitState: case Op::RestoreUnitState:
    case Op::DumpUnit:
        step.file = text(object, "file");
        if (step.file.empty())
            bad("\"file\" is empty");
        break;
    case Op::Choose:
        // Equal answers mean both fields or neither, and both cases are refused.
        if (object.contains("item") == object.contains("path"))
            bad("\"choose\" takes either \"item\" or \"path\"");
        if (object.contains("item")) {
            if (object.contains("hold"))
                bad("\"hold\" goes with \"path\"");
            step.item = text(object, "item");
            break;
        }
        // The emptiness test also protects step.path.back() further down, which needs at least one
        // title.
        if (!object["path"].is_array() || object["path"].empty())
            bad("\"path\" is an array of one or more titles");
        for (const json& title : object["path"]) {
            if (!title.is_string())
                bad("a title of \"path\" is not a string");
            step.path.push_back(title.get<std::string>());
        }
        // The last title doubles as the item, so item is filled in both forms: the path ["File",
        // "Open"] gives the item "Open".
        step.item = step.path.back();
        step.hold = number(object, "hold", false, 0);
        if (step.hold < 0 || step.hold > 60)
            bad("\"hold\" is from 0 to 60 seconds");
        break;
    case Op::Preset: {
        const double preset = number(object, "number");
        // The limit is the largest signed 32-bit number, although the value is kept as it was
        // read.
        if (preset < 0 || preset > 2147483647.0 || preset != std::floor(preset))
            bad("\"number\" is a whole number from 0 to 2147483647");
        step.number = preset;
        break;
    }
    case Op::Answer:
        // One of the three is enough, and they may be combined; the fields that are left out keep
        // their defaults.
        if (!object.contains("files") && !object.contains("button") && !object.contains("steps"))
            bad("\"answer\" takes \"files\", \"button\" or \"steps\"");
        if (object.contains("files"))
            step.files = fileList(object);
        if (object.contains("button")) {
            // A string is taken as the button's title and a number as its code, so "1" in quotes
            // is a title.
            if (object["button"].is_string()) {
                step.buttonTitle = object["button"].get<std::string>();
            } else {
                const double button = number(object, "button");
                if (button != std::floor(button) || button < 0 || button > 1e6)
                    bad("\"button\" is a whole number from 0, or a button's title");
                step.button = long(button);
            }
        }
        // The presence test matters because answerSteps reads the field with operator[] on a const
        // object.
        if (object.contains("steps"))
            step.answerSteps = answerSteps(object);
        break;
    case Op::Close: case Op::ResetUnit:
        break;
    case Op::Fail:
        parseFailure(object, step);
        break;
    case Op::SetProperty:
        // The property number goes into id, the field that a fail step uses for its address; scope
        // and element default to 0.
        step.id = unsignedNumber(object, "property", true);
        step.scope = unsignedNumber(object, "scope", false);
        step.element = unsignedNumber(object, "element", false);
        if (!object.contains("value"))
            bad("missing \"value\"");
        // A number is kept twice, as a double and as JSON text. true, false and null match none of
        // the accepted kinds and are refused.
        if (object["value"].is_number())
            step.number = number(object, "value");
        else if (!object["value"].is_string() && !object["value"].is_array() && !object["value"].is_object())
            bad("\"value\" is a number, a string, an array or an object");
        // This is JSON text and not the bare value: a string keeps its quotes, so "abc" is stored
        // with five characters.
        step.valueJSON = object["value"].dump();
        break;
    case Op::Channels: {
        const double count = number(object, "count");
        // The cast below relies on this test, which leaves whole numbers from 1 to the unit's
        // limit.
        if (count < 1 || count > SNSimulatedUnit::kMaxChannels || count != std::floor(count))
            bad("\"count\" is a whole number from 1 to " + std::to_string(SNSimulatedUnit::kMaxChannels));
        step.count = uint32_t(count);
        break;
    }
    case Op::Resize:
        step.width = number(object, "width");
        step.height = number(object, "height");
        // Fractions are allowed, so a width of 400.5 passes. Stating the accepted range and
        // negating it would also refuse a NaN.
        if (!(step.width >= 1 && step.width <= 16384 && step.height >= 1 && step.height <= 16384))
            bad("\"width\" and \"height\" are sizes from 1 to 16384 points");
        break;
    case Op::ControlTint: {
        const std::string tint = text(object, "tint");
        if (tint != "blue" && tint != "graphite")
            bad("\"tint\" is \"blue\" or \"graphite\"");
        // The same codes as HostCommandLine::controlTint: 1 for blue and 6 for graphite.
        step.tint = tint == "graphite" ? 6 : 1;
        break;
    }
    case Op::Drop: {
        step.point = UXMakePoint(number(object, "x"), number(object, "y"));
        // Tested here because fileList needs the key to exist. An empty array passes this check
        // and gives an empty list.
        if (!object.contains("files"))
            bad("\"drop\" needs \"files\"");
        step.files = fileList(object);
        // Without "operations" the step keeps its default mask; an empty array sets the mask to 0.
        if (auto operations = object.find("operations"); operations != object.end())
            step.operations = operationMask(*operations);
        auto leave = object.find("leave");
        if (leave != object.end() && !leave->is_boolean())
            bad("\"leave\" is true or false");
        step.leave = leave != object.end() && leave->get<bool>();
        break;
    }
    case Op::MIDI: {
        auto byte = [&](const char* field) {
            // "data2" may be left out, as some MIDI messages have a single data byte: status 192
            // with data1 5 gives 192, 5, 0.
            const uint32_t value = unsignedNumber(object, field, std::string(field) != "data2");
            if (value > 255)
                bad(std::string("\"") + field + "\" is a whole number from 0 to 255");
            return value;
        };
        step.midiStatus = byte("status");
        step.midiData1 = byte("data1");
        step.midiData2 = byte("data2");
        break;
    }
    // Unit steps have already returned above the switch; the case is listed so that the switch
    // names the op.
    case Op::Unit:
        break;
    case Op::Activate: {
        auto key = object.find("key");
        if (key != object.end() && !key->is_boolean())
            bad("\"key\" is true or false");
        // A missing "key" means true. The order of the test keeps the end iterator from being
        // read.
        step.on = key == object.end() || key->get<bool>();
        break;
    }
    }
    return step;
}

} // namespace

std::vector<HostScriptStep> HostScript::load(const std::string& path)
{
    // The size limit is applied while the file is read, before any line is parsed, and the path
    // serves as the script's name in messages.
    return parse(HostInputFile::read(path, "script", kMaxScriptBytes), path);
}

std::vector<HostScriptStep> HostScript::parse(const std::string& text, const std::string& name)
{
    std::vector<HostScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and remarks are skipped, so the number matches what a text
        // editor shows.
        ++number;
        // getline removes just the line feed, so a file with CRLF line ends still has a carriage
        // return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // A '#' starts a remark just as the first character after blanks; later in a line it
        // belongs to the JSON text.
        if (first == std::string::npos || line[first] == '#')
            continue;
        try {
            json object;
            // The inner try marks syntax faults as "not JSON". The StepError thrown from its
            // handler leaves this block and is caught by the outer one, which adds the script name
            // and line.
            try {
                object = json::parse(line);
            } catch (const json::exception& error) {
                bad(std::string("not JSON (") + error.what() + ")");
            }
            HostScriptStep step = parseStep(object);
            step.line = number;
            // The steps of an answer stand on the answer's own line, so they take its number for
            // later messages. One level is enough, as answers cannot nest.
            for (HostScriptStep& inner : step.answerSteps)
                inner.line = number;
            steps.push_back(std::move(step));
        } catch (const StepError& error) {
            throw HostError("script " + name + " line " + std::to_string(number) + ": " + error.reason);
        } catch (const json::exception& error) {
            // Takes json faults raised after the text was parsed, while fields are read or written
            // out again, so these name the script line as well.
            throw HostError("script " + name + " line " + std::to_string(number) + ": " + error.what());
        }
    }
    return steps;
}
