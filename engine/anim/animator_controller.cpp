#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/core/log.h"

namespace engine::anim {
namespace {

using Value = rapidjson::Value;

// Collects what is wrong with one file, each line naming the file and the entry.
class Reader {
  public:
    explicit Reader(std::string_view source) : source(source) {}
    void Error(const std::string& what) const {
        core::LogError("Animator controller '" + source + "': " + what);
    }
    void Warning(const std::string& what) const {
        core::LogWarning("Animator controller '" + source + "': " + what);
    }

  private:
    std::string source;
};

std::string StringOr(const Value& object, const char* key, std::string fallback) {
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}

// A finite number under key; fallback (and nothing logged) when absent, an error when it is
// there but not a number.
float NumberOr(const Reader& reader, const Value& object, const char* key, float fallback,
               const std::string& where) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        return fallback;
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble())) {
        reader.Error(where + ": \"" + key + "\" is not a number; using " +
                     std::to_string(fallback));
        return fallback;
    }
    return static_cast<float>(it->value.GetDouble());
}

bool BoolOr(const Reader& reader, const Value& object, const char* key, bool fallback,
            const std::string& where) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        return fallback;
    if (!it->value.IsBool()) {
        reader.Error(where + ": \"" + key + "\" is not true or false; using " +
                     (fallback ? "true" : "false"));
        return fallback;
    }
    return it->value.GetBool();
}

const Value* ArrayMember(const Reader& reader, const Value& root, const char* key) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd())
        return nullptr;
    if (!it->value.IsArray()) {
        reader.Error(std::string("\"") + key + "\" is not a list; ignored");
        return nullptr;
    }
    return &it->value;
}

bool ParseType(std::string_view text, ParameterType& type) {
    if (text == "bool")
        type = ParameterType::BOOL;
    else if (text == "trigger")
        type = ParameterType::TRIGGER;
    else if (text == "float")
        type = ParameterType::FLOAT;
    else if (text == "int")
        type = ParameterType::INT;
    else
        return false;
    return true;
}

bool ParseOp(std::string_view text, ConditionOp& op) {
    if (text == "if")
        op = ConditionOp::IF;
    else if (text == "ifNot")
        op = ConditionOp::IF_NOT;
    else if (text == "greater")
        op = ConditionOp::GREATER;
    else if (text == "less")
        op = ConditionOp::LESS;
    else if (text == "equals")
        op = ConditionOp::EQUALS;
    else if (text == "notEqual")
        op = ConditionOp::NOT_EQUAL;
    else
        return false;
    return true;
}

// Whether op can test a parameter of type.
bool OpFits(ConditionOp op, ParameterType type) {
    switch (type) {
        case ParameterType::BOOL: return op == ConditionOp::IF || op == ConditionOp::IF_NOT;
        case ParameterType::TRIGGER: return op == ConditionOp::IF;
        case ParameterType::FLOAT: return op == ConditionOp::GREATER || op == ConditionOp::LESS;
        case ParameterType::INT:
            return op == ConditionOp::GREATER || op == ConditionOp::LESS ||
                   op == ConditionOp::EQUALS || op == ConditionOp::NOT_EQUAL;
    }
    return false;
}

}  // namespace

AnimatorController::AnimatorController() {
    stateList.push_back(StateDef{"Default", -1, 1.0f, -1});
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameterList.size(); ++i) {
        if (parameterList[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < stateList.size(); ++i) {
        if (stateList[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clipList.size(); ++i) {
        if (clipList[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// [SECTION] Reading JSON

AnimatorController AnimatorController::FromJson(std::string_view text, std::string_view name) {
    const Reader reader(name);
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        reader.Error(std::string("not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                     " at offset " + std::to_string(doc.GetErrorOffset()) +
                     "); using an empty controller");
        AnimatorController fallback;
        fallback.sourceName = name;
        return fallback;
    }
    if (!doc.IsObject()) {
        reader.Error("the top level is not an object; using an empty controller");
        AnimatorController fallback;
        fallback.sourceName = name;
        return fallback;
    }

    AnimatorController c;
    c.sourceName = name;
    c.stateList.clear();

    if (const Value* params = ArrayMember(reader, doc, "parameters")) {
        for (rapidjson::SizeType i = 0; i < params->Size(); ++i) {
            const Value& p = (*params)[i];
            if (!p.IsObject()) {
                reader.Error("parameter " + std::to_string(i + 1) + " is not an object; dropped");
                continue;
            }
            const std::string where = "parameter " + std::to_string(i + 1);
            ParameterDef def;
            def.name = StringOr(p, "name", "");
            if (def.name.empty()) {
                reader.Error(where + " has no name; dropped");
                continue;
            }
            if (c.FindParameter(def.name) >= 0) {
                reader.Error("parameter \"" + def.name + "\" is declared twice; the first is kept");
                continue;
            }
            const std::string type = StringOr(p, "type", "");
            if (!ParseType(type, def.type)) {
                reader.Error("parameter \"" + def.name + "\" has type \"" + type +
                             "\" (bool, trigger, float or int); dropped");
                continue;
            }
            if (def.type == ParameterType::BOOL || def.type == ParameterType::TRIGGER) {
                def.defaultValue = BoolOr(reader, p, "default", false, "parameter \"" + def.name + "\"")
                                       ? 1.0f
                                       : 0.0f;
            } else {
                def.defaultValue = NumberOr(reader, p, "default", 0.0f, "parameter \"" + def.name + "\"");
                if (def.type == ParameterType::INT)
                    def.defaultValue = std::round(def.defaultValue);
            }
            c.parameterList.push_back(std::move(def));
        }
    }

    if (const Value* clips = ArrayMember(reader, doc, "clips")) {
        for (rapidjson::SizeType i = 0; i < clips->Size(); ++i) {
            const Value& v = (*clips)[i];
            if (!v.IsObject()) {
                reader.Error("clip " + std::to_string(i + 1) + " is not an object; dropped");
                continue;
            }
            AnimationClip clip;
            clip.name = StringOr(v, "name", "");
            if (clip.name.empty()) {
                reader.Error("clip " + std::to_string(i + 1) + " has no name; dropped");
                continue;
            }
            if (c.FindClip(clip.name) >= 0) {
                reader.Error("clip \"" + clip.name + "\" is declared twice; the first is kept");
                continue;
            }
            const std::string where = "clip \"" + clip.name + "\"";
            clip.loop = BoolOr(reader, v, "loop", false, where);
            float lastKey = 0.0f;
            auto curves = v.FindMember("curves");
            if (curves != v.MemberEnd() && curves->value.IsObject()) {
                for (auto m = curves->value.MemberBegin(); m != curves->value.MemberEnd(); ++m) {
                    const std::string path = m->name.GetString();
                    if (!m->value.IsString()) {
                        reader.Error(where + ": curve \"" + path +
                                     "\" is not a curve text (\"time,value; ...\"); dropped");
                        continue;
                    }
                    // Curve::Parse logs what is wrong with the text itself.
                    std::optional<core::Curve> curve = core::Curve::Parse(m->value.GetString());
                    if (!curve) {
                        reader.Error(where + ": curve \"" + path + "\" cannot be read; dropped");
                        continue;
                    }
                    lastKey = std::max(lastKey, curve->keys().back().time);
                    clip.curves.push_back({path, std::move(*curve)});
                }
            } else if (curves != v.MemberEnd()) {
                reader.Error(where + ": \"curves\" is not an object of path: curve; ignored");
            }
            clip.length = NumberOr(reader, v, "length", lastKey, where);
            if (clip.length < lastKey) {
                reader.Error(where + ": length " + std::to_string(clip.length) +
                             " ends before its last key; using " + std::to_string(lastKey));
                clip.length = lastKey;
            }
            if (const Value* events = ArrayMember(reader, v, "events")) {
                for (rapidjson::SizeType e = 0; e < events->Size(); ++e) {
                    const Value& ev = (*events)[e];
                    if (!ev.IsObject()) {
                        reader.Error(where + " event " + std::to_string(e + 1) + " is not an object; dropped");
                        continue;
                    }
                    ClipEvent event;
                    event.name = StringOr(ev, "name", "");
                    const std::string evWhere = where + " event " + std::to_string(e + 1);
                    if (event.name.empty() || !ev.HasMember("time")) {
                        reader.Error(evWhere + " needs a name and a time; dropped");
                        continue;
                    }
                    event.time = NumberOr(reader, ev, "time", -1.0f, evWhere);
                    if (event.time < 0.0f || event.time > clip.length) {
                        reader.Error(evWhere + " (\"" + event.name + "\") is outside the clip (0 to " +
                                     std::to_string(clip.length) + " s); dropped");
                        continue;
                    }
                    clip.events.push_back(std::move(event));
                }
                std::stable_sort(clip.events.begin(), clip.events.end(),
                                 [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
            }
            c.clipList.push_back(std::move(clip));
        }
    }

    if (const Value* states = ArrayMember(reader, doc, "states")) {
        for (rapidjson::SizeType i = 0; i < states->Size(); ++i) {
            const Value& v = (*states)[i];
            if (!v.IsObject()) {
                reader.Error("state " + std::to_string(i + 1) + " is not an object; dropped");
                continue;
            }
            StateDef state;
            state.name = StringOr(v, "name", "");
            if (state.name.empty()) {
                reader.Error("state " + std::to_string(i + 1) + " has no name; dropped");
                continue;
            }
            if (c.FindState(state.name) >= 0) {
                reader.Error("state \"" + state.name + "\" is declared twice; the first is kept");
                continue;
            }
            const std::string where = "state \"" + state.name + "\"";
            const std::string clipName = StringOr(v, "clip", "");
            if (!clipName.empty()) {
                state.clip = c.FindClip(clipName);
                if (state.clip < 0)
                    reader.Error(where + " plays unknown clip \"" + clipName + "\"; it plays nothing");
            }
            state.speed = NumberOr(reader, v, "speed", 1.0f, where);
            if (state.speed < 0.0f) {
                reader.Error(where + ": speed " + std::to_string(state.speed) + " is negative; using 1");
                state.speed = 1.0f;
            }
            const std::string speedParam = StringOr(v, "speedParameter", "");
            if (!speedParam.empty()) {
                const int p = c.FindParameter(speedParam);
                if (p < 0 || c.parameterList[p].type != ParameterType::FLOAT)
                    reader.Error(where + ": speedParameter \"" + speedParam + "\" is not a float parameter; ignored");
                else
                    state.speedParameter = p;
            }
            c.stateList.push_back(std::move(state));
        }
    }
    if (c.stateList.empty()) {
        reader.Error("no states; using one empty state \"Default\"");
        c.stateList.push_back(StateDef{"Default", -1, 1.0f, -1});
    }

    const std::string defaultName = StringOr(doc, "defaultState", "");
    c.defaultStateIndex = defaultName.empty() ? 0 : c.FindState(defaultName);
    if (c.defaultStateIndex < 0) {
        reader.Error("defaultState \"" + defaultName + "\" is not a state; starting in \"" +
                     c.stateList.front().name + "\"");
        c.defaultStateIndex = 0;
    }

    if (const Value* transitions = ArrayMember(reader, doc, "transitions")) {
        for (rapidjson::SizeType i = 0; i < transitions->Size(); ++i) {
            const Value& v = (*transitions)[i];
            if (!v.IsObject()) {
                reader.Error("transition " + std::to_string(i + 1) + " is not an object; dropped");
                continue;
            }
            const std::string fromName = StringOr(v, "from", "");
            const std::string toName = StringOr(v, "to", "");
            const std::string where =
                "transition " + std::to_string(i + 1) + " (" + fromName + " -> " + toName + ")";
            TransitionDef t;
            t.from = fromName == "*" ? ANY_STATE : c.FindState(fromName);
            t.to = c.FindState(toName);
            if ((t.from < 0 && fromName != "*") || t.to < 0) {
                reader.Error(where + " names an unknown state; dropped");
                continue;
            }
            bool good = true;
            if (const Value* conditions = ArrayMember(reader, v, "conditions")) {
                for (rapidjson::SizeType k = 0; k < conditions->Size() && good; ++k) {
                    const Value& cv = (*conditions)[k];
                    if (!cv.IsObject()) {
                        reader.Error(where + ": condition " + std::to_string(k + 1) + " is not an object; dropped");
                        good = false;
                        break;
                    }
                    const std::string param = StringOr(cv, "parameter", "");
                    const std::string opName = StringOr(cv, "op", "");
                    Condition cond;
                    cond.parameter = c.FindParameter(param);
                    if (cond.parameter < 0) {
                        reader.Error(where + " tests unknown parameter \"" + param + "\"; dropped");
                        good = false;
                    } else if (!ParseOp(opName, cond.op) ||
                               !OpFits(cond.op, c.parameterList[cond.parameter].type)) {
                        reader.Error(where + ": op \"" + opName + "\" cannot test parameter \"" +
                                     param + "\"; dropped");
                        good = false;
                    } else {
                        cond.threshold = NumberOr(reader, cv, "value", 0.0f, where);
                        t.conditions.push_back(cond);
                    }
                }
            }
            if (!good)
                continue;
            if (v.HasMember("exitTime")) {
                t.hasExitTime = true;
                t.exitTime = NumberOr(reader, v, "exitTime", 1.0f, where);
                if (t.exitTime < 0.0f) {
                    reader.Error(where + ": exitTime is negative; using 1");
                    t.exitTime = 1.0f;
                }
            }
            t.duration = NumberOr(reader, v, "duration", 0.0f, where);
            if (t.duration < 0.0f) {
                reader.Error(where + ": duration is negative; using 0");
                t.duration = 0.0f;
            }
            if (auto it = v.FindMember("blendCurve"); it != v.MemberEnd()) {
                std::optional<core::Curve> curve;
                if (it->value.IsString())
                    curve = core::Curve::Parse(it->value.GetString());
                if (curve && curve->length() > 0)
                    t.blendCurve = std::move(*curve);
                else
                    reader.Error(where + ": blendCurve is not a curve; blending in a straight line");
            }
            t.interrupts = BoolOr(reader, v, "interrupts", false, where);
            if (t.conditions.empty() && !t.hasExitTime) {
                // Without either it would be taken the moment the state is entered.
                reader.Error(where + " has neither conditions nor an exit time; it waits for the end (exitTime 1)");
                t.hasExitTime = true;
                t.exitTime = 1.0f;
            }
            c.transitionList.push_back(std::move(t));
        }
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        core::LogError("Animator controller '" + path + "': cannot open the file; using an empty controller");
        auto fallback = std::make_shared<AnimatorController>();
        fallback->sourceName = path;
        return fallback;
    }
    std::stringstream text;
    text << file.rdbuf();
    return std::make_shared<AnimatorController>(FromJson(text.str(), path));
}

}  // namespace engine::anim
