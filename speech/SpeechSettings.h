#pragma once
// The speech settings: the chosen engine, tracing and visualization, where
// the level meter sits, and each engine's four voice values.  They live in
// the settings group "TTS" with one sub-group per engine named by its mode
// ID.  Both programs load them; only the editor saves them.
#include "SpeechEngine.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace folian::speech {

struct TSpeechProp {
    QString ModeID;
    int Speed = 0;
    int Pitch = 0;
    int VolLeft = 0;
    int VolRight = 0;
    bool operator==(const TSpeechProp&) const = default;
};

// The group "TTS" of the settings store.  Names compare without regard to
// case.  QSettingsSpeechStore is the implementation over a QSettings file;
// the programs can point another one at their own settings class.
class SpeechSettingsStore {
public:
    virtual ~SpeechSettingsStore() = default;
    virtual bool exists() const = 0;
    virtual std::optional<QVariant> value(const QString& name) const = 0;
    // A value of an engine's sub-group; nothing when the sub-group or the value is missing.
    virtual bool hasEngine(const QString& modeId) const = 0;
    virtual std::optional<QVariant> engineValue(const QString& modeId, const QString& name) const = 0;
    // Replaces the whole group: values, and one sub-group per engine.
    virtual bool replace(const QVariantMap& values, const QList<QPair<QString, QVariantMap>>& engines) = 0;
};

struct SpeechSettings {
    QString activeEngine; // mode ID as loaded
    bool tracing = false;
    bool visualization = false;
    QRect visualBounds{8, 8, 160, 24};
    QVector<TSpeechProp> engines; // index = engine number - 1
    int chosen = 0;               // engine number, 0 when there are none

    // Loads for every engine of `engine`; engines without stored values
    // take the values the engine reports after selecting them.
    static SpeechSettings load(const SpeechSettingsStore& store, SpeechEngine& engine);
    // As on a first start: every engine with the values it reports, the first chosen.
    static SpeechSettings defaultsFor(SpeechEngine& engine);
    // Rewrites the group (nothing when there are no engines).  activeModeId
    // is the engine chosen in the main window.
    bool save(SpeechSettingsStore& store, const QString& activeModeId) const;

    const TSpeechProp* prop(int k) const { return k >= 1 && k <= engines.size() ? &engines[k - 1] : nullptr; }
    // Takes the engine's current values as engine k's.
    void takeFrom(const SpeechEngine& engine, int k);
    // Gives engine the stored values of engine k.
    void applyTo(SpeechEngine& engine, int k) const;
};

// Value names.
namespace tts {
inline const QString ActiveEngine = QStringLiteral("ActiveEngine");
inline const QString Tracing = QStringLiteral("Tracing");
inline const QString Visualization = QStringLiteral("Visualization");
inline const QString VisualLeft = QStringLiteral("VisualLeft");
inline const QString VisualTop = QStringLiteral("VisualTop");
inline const QString VisualHeight = QStringLiteral("VisualHeight");
inline const QString VisualWidth = QStringLiteral("VisualWidth");
inline const QString Speed = QStringLiteral("Speed");
inline const QString Pitch = QStringLiteral("Pitch");
inline const QString VolLeft = QStringLiteral("VolLeft");
inline const QString VolRight = QStringLiteral("VolRight");
} // namespace tts

} // namespace folian::speech
