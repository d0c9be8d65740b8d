/*
 * Turns a SpeechSettingsStore and the engine list into SpeechSettings, and back again. load reads
 * the group-wide values only when the store exists. It then selects each engine 1..engineCount()
 * in turn: engines with a stored sub-group have their four values read and clamped, and the rest
 * take what the engine reports. defaultsFor runs load over a store that holds nothing, and save
 * hands the whole group to replace.
 */
#include "SpeechSettings.h"

namespace folian::speech {
namespace {

// Reads a stored value as an integer after trimming, so " 42 " gives 42. "4x", an empty value or a
// missing one give nullopt, and the caller keeps its default.
std::optional<int> asInt(const std::optional<QVariant>& v)
{
    if (!v)
        return std::nullopt;
    bool ok = false;
    const int n = v->toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Accepts "1", "0" and, in any letter case, "true" or "false". Anything else gives nullopt, so a
// stored "yes" leaves the default in place.
std::optional<bool> asBool(const std::optional<QVariant>& v)
{
    if (!v)
        return std::nullopt;
    const QString t = v->toString().trimmed().toLower();
    if (t == u"1" || t == u"true")
        return true;
    if (t == u"0" || t == u"false")
        return false;
    return std::nullopt;
}

// A store that holds nothing.
class NoStore final : public SpeechSettingsStore {
public:
    bool exists() const override { return false; }
    std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
    bool hasEngine(const QString&) const override { return false; }
    std::optional<QVariant> engineValue(const QString&, const QString&) const override { return std::nullopt; }
    bool replace(const QVariantMap&, const QList<QPair<QString, QVariantMap>>&) override { return false; }
};

} // namespace

SpeechSettings SpeechSettings::defaultsFor(SpeechEngine& engine) { return load(NoStore(), engine); }

// Copies whatever the engine reports at the moment, so callers select engine k first. A k outside
// 1..engines.size() is ignored.
void SpeechSettings::takeFrom(const SpeechEngine& engine, int k)
{
    if (k < 1 || k > engines.size())
        return;
    TSpeechProp& p = engines[k - 1];
    p.Speed = engine.value(Param::Speed);
    p.Pitch = engine.value(Param::Pitch);
    p.VolLeft = engine.value(Param::VolumeLeft);
    p.VolRight = engine.value(Param::VolumeRight);
}

void SpeechSettings::applyTo(SpeechEngine& engine, int k) const
{
    const TSpeechProp* p = prop(k);
    if (!p)
        return;
    engine.setValue(Param::Speed, p->Speed);
    engine.setValue(Param::Pitch, p->Pitch);
    engine.setValue(Param::VolumeRight, p->VolRight);
    engine.setValue(Param::VolumeLeft, p->VolLeft);
}

SpeechSettings SpeechSettings::load(const SpeechSettingsStore& store, SpeechEngine& engine)
{
    SpeechSettings s;
    if (store.exists()) {
        s.activeEngine = store.value(tts::ActiveEngine).value_or(QVariant()).toString();
        s.tracing = asBool(store.value(tts::Tracing)).value_or(s.tracing);
        s.visualization = asBool(store.value(tts::Visualization)).value_or(s.visualization);
        if (auto v = asInt(store.value(tts::VisualLeft)))
            s.visualBounds.moveLeft(*v);
        if (auto v = asInt(store.value(tts::VisualTop)))
            s.visualBounds.moveTop(*v);
        // Height and width are kept at least 1, so a stored 0 or -5 becomes 1.
        if (auto v = asInt(store.value(tts::VisualHeight)))
            s.visualBounds.setHeight(std::max(1, *v));
        if (auto v = asInt(store.value(tts::VisualWidth)))
            s.visualBounds.setWidth(std::max(1, *v));
    }
    const int n = engine.engineCount();
    s.engines.resize(n);
    for (int k = 1; k <= n; ++k) {
        TSpeechProp& p = s.engines[k - 1];
        p.ModeID = engine.engine(k).modeId;
        // Only engines with a stored sub-group can become chosen below. Of those, the first whose
        // mode ID equals ActiveEngine, ignoring case, wins.
        if (store.hasEngine(p.ModeID)) {
            // Values out of the engine's range (edited by hand, another
            // engine version) are brought into it.
            engine.select(k);
            // Takes the stored value, or the engine's value after select() when it is missing or
            // not a number, and clamps it. With range 0..10, a stored 15 becomes 10.
            auto read = [&](const QString& name, Param param, int& into) {
                into = engine.range(param).clamp(asInt(store.engineValue(p.ModeID, name)).value_or(engine.value(param)));
            };
            read(tts::Speed, Param::Speed, p.Speed);
            read(tts::Pitch, Param::Pitch, p.Pitch);
            read(tts::VolLeft, Param::VolumeLeft, p.VolLeft);
            read(tts::VolRight, Param::VolumeRight, p.VolRight);
            if (s.chosen == 0 && p.ModeID.compare(s.activeEngine, Qt::CaseInsensitive) == 0)
                s.chosen = k;
        } else {
            // Selecting is needed because value() reports the selected engine's properties. The
            // loop leaves the last engine selected.
            engine.select(k);
            s.takeFrom(engine, k);
        }
    }
    // Falls back to engine 1 when nothing matched, for example when ActiveEngine names an engine
    // with no sub-group. With no engines, chosen stays 0.
    if (s.chosen == 0 && n > 0)
        s.chosen = 1;
    return s;
}

bool SpeechSettings::save(SpeechSettingsStore& store, const QString& activeModeId) const
{
    // With no engines nothing is written and the call still returns true, so the stored group is
    // left as it was.
    if (engines.isEmpty())
        return true;
    QVariantMap values;
    // The active engine comes from the caller, not from activeEngine, so the next load matches the
    // choice passed in here.
    values.insert(tts::ActiveEngine, activeModeId);
    values.insert(tts::Tracing, tracing);
    values.insert(tts::Visualization, visualization);
    values.insert(tts::VisualLeft, visualBounds.left());
    values.insert(tts::VisualTop, visualBounds.top());
    values.insert(tts::VisualHeight, visualBounds.height());
    values.insert(tts::VisualWidth, visualBounds.width());
    QList<QPair<QString, QVariantMap>> perEngine;
    for (const TSpeechProp& p : engines) {
        QVariantMap v;
        v.insert(tts::Speed, p.Speed);
        v.insert(tts::Pitch, p.Pitch);
        v.insert(tts::VolLeft, p.VolLeft);
        v.insert(tts::VolRight, p.VolRight);
        perEngine.append({p.ModeID, v});
    }
    return store.replace(values, perEngine);
}

} // namespace folian::speech
