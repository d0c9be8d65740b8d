#pragma once
// The speech settings group kept by QSettings: the program's settings file
// (the native store of "Haldor"/"FoliAn", or a file given by path, as tests
// do), group "TTS".
#include "SpeechSettings.h"

#include <functional>
#include <memory>

class QSettings;

namespace folian::speech {

class QSettingsSpeechStore final : public SpeechSettingsStore {
public:
    // open makes a fresh QSettings on the program's store each time.
    explicit QSettingsSpeechStore(std::function<std::unique_ptr<QSettings>()> open);
    // The native store, or the settings file at path when path is not empty.
    static QSettingsSpeechStore atPath(const QString& path = {});

    bool exists() const override;
    std::optional<QVariant> value(const QString& name) const override;
    bool hasEngine(const QString& modeId) const override;
    std::optional<QVariant> engineValue(const QString& modeId, const QString& name) const override;
    bool replace(const QVariantMap& values, const QList<QPair<QString, QVariantMap>>& engines) override;

private:
    std::function<std::unique_ptr<QSettings>()> open_;
};

} // namespace folian::speech
