/*
 * Builds the language tools' results without any window: filling the template's placeholders,
 * turning another language file into a template, registering a new language across the files, and
 * comparing a file's keys with the template's. Registration reads the template and the saved file
 * through LanguageFolders, takes the new language's "All Languages" entry, and writes it as entry
 * n into the template, whose placeholder moves to n + 1, and into every other language file, all
 * in the user's folder. publishMail and languagesPage only build URLs from build-time macros.
 */
#include "languages/LanguageTools.h"

#include "store/StoreError.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>

namespace folian::lang {
namespace {

const QString kAllLanguages = QStringLiteral("All Languages");


} // namespace

bool NewLanguage::complete() const
{
    // The explicit "XXX" check is needed because it is three letters and would otherwise pass
    // languageFileNameForCode.
    return !englishName.trimmed().isEmpty() && !nativeName.trimmed().isEmpty() && code != QLatin1String("XXX")
           && !languageFileNameForCode(code).isEmpty();
}

QString fillTemplate(QString text, const NewLanguage& language)
{
    text.replace(QLatin1String("XXXXXX"), language.englishName);
    // With "Swedish" and "SWE", replacing "XXX" first would turn "XXXXXX" into "SWESWE", so the
    // long placeholder goes first.
    text.replace(QLatin1String("XXX"), language.code);
    text.replace(QLatin1String("YYYYYY"), language.nativeName);
    return text;
}

std::optional<int> placeholderNumber(const LanguageFile& templateFile)
{
    static const QRegularExpression number(QStringLiteral("^L(\\d{1,4})$"), QRegularExpression::CaseInsensitiveOption);
    // Only the first "L" + number key, in file order, whose value is exactly the placeholder
    // counts; "l12" matches too and gives 12, while a key of five digits does not match.
    for (const auto& [key, value] : templateFile.entries(kAllLanguages)) {
        const auto m = number.match(key);
        if (m.hasMatch() && value == QLatin1String(kPlaceholderEntry))
            return m.captured(1).toInt();
    }
    return std::nullopt;
}

QString textFromOtherTemplate(const LanguageFile& other, const NewLanguage& language, int entryNumber)
{
    // A copy, so the caller's file stays as read; setValue adds missing sections and keys at their
    // ends.
    LanguageFile f = other;
    f.setValue(QStringLiteral("Language"), QStringLiteral("LanguageENG"), language.englishName);
    f.setValue(QStringLiteral("Language"), QStringLiteral("LanguageLNG"), language.nativeName);
    f.setValue(kAllLanguages, QStringLiteral("L%1").arg(entryNumber),
               QStringLiteral("%1 (%2),Folian%2").arg(language.nativeName, language.code));
    f.setValue(QStringLiteral("Translator"), QStringLiteral("TranslatorName"), QStringLiteral("Your first and last name"));
    f.setValue(QStringLiteral("Translator"), QStringLiteral("TranslatorCountry"), QStringLiteral("Your country"));
    f.setValue(QStringLiteral("Translator"), QStringLiteral("TranslatorEMail"), QStringLiteral("Your e-mail"));
    QStringList lines = f.text().split(QStringLiteral("\r\n"));
    while (lines.size() < 3)
        lines.insert(0, QString());
    // Short texts are padded with empty lines at the front so a third line exists to replace; for
    // Swedish it becomes "; Swedish language module".
    lines[2] = QStringLiteral("; ") + language.englishName + QStringLiteral(" language module");
    return lines.join(QStringLiteral("\r\n"));
}

QStringList registerLanguage(const LanguageFolders& folders, const QString& savedFile, const NewLanguage& language)
{
    QStringList failed;
    const QString templatePath = folders.locate(QLatin1String(kTemplateFile));
    const auto templ = LanguageFile::read(templatePath);
    const auto saved = LanguageFile::read(folders.locate(savedFile));
    // Without both files, or without a placeholder below, nothing is written and only the template
    // is reported as failed.
    if (!templ || !saved)
        return {QLatin1String(kTemplateFile)};
    const std::optional<int> n = placeholderNumber(*templ);
    if (!n)
        return {QLatin1String(kTemplateFile)};
    const QString key = QStringLiteral("L%1").arg(*n);
    QString entry = saved->value(kAllLanguages, key, QString());
    // Example: a saved "&Svenska (SWE),FolianSWE" becomes "&Swedish (SWE),FolianSWE" below; only
    // the first occurrence of the native name is replaced.
    if (entry.isEmpty())
        entry = QStringLiteral("&%1 (%2),Folian%2").arg(language.nativeName, language.code);
    const qsizetype at = entry.indexOf(language.nativeName);
    if (at >= 0)
        entry.replace(at, language.nativeName.size(), language.englishName);

    // Takes the file by value so each write works on its own copy; a file read from the shipped
    // folder is written to the user's folder, which then overlays it.
    auto writeTo = [&](LanguageFile file, const QString& name, bool isTemplate) {
        file.setValue(kAllLanguages, key, entry);
        if (isTemplate)
            file.setValue(kAllLanguages, QStringLiteral("L%1").arg(*n + 1), QLatin1String(kPlaceholderEntry));
        const QString path = folders.writablePath(name);
        try {
            // The user's folder may not exist yet; only a StoreError is caught, and it turns into
            // a failed name instead of stopping the other files.
            QDir().mkpath(QFileInfo(path).absolutePath());
            file.write(path);
        } catch (const StoreError&) {
            failed << name;
        }
    };
    writeTo(*templ, QLatin1String(kTemplateFile), true);
    for (const QString& name : folders.languageFiles()) {
        // The saved file already holds its own entry, so it is left alone; the template is a
        // ".trn" and languageFiles lists only ".lng" files, so it is not written twice.
        if (name.compare(savedFile, Qt::CaseInsensitive) == 0)
            continue;
        if (const auto other = LanguageFile::read(folders.locate(name)))
            writeTo(*other, name, false);
        else
            failed << name;
    }
    return failed;
}

QUrl publishMail(const QString& fileName)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The address comes from a build-time macro; QUrlQuery carries the subject and body as query
    // items.
    url.setPath(QStringLiteral(FOLIAN_LANGUAGES_MAIL));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Edition of the language module ") + fileName);
    q.addQueryItem(QStringLiteral("body"),
                   QStringLiteral("Please attach the file %1 from your language folder to this message.").arg(fileName));
    url.setQuery(q);
    return url;
}

} // namespace folian::lang

namespace folian::lang {
QUrl languagesPage() { return QUrl(QStringLiteral(FOLIAN_LANGUAGES_URL)); }
} // namespace folian::lang

namespace folian::lang {

std::vector<KeyDifference> compareWithTemplate(const LanguageFile& file, const LanguageFile& templateFile)
{
    std::vector<KeyDifference> out;
    // The list of languages differs from file to file and holds the template's placeholder, so
    // that section is left out on both sides.
    auto skipped = [](const QString& section) { return section.compare(kAllLanguages, Qt::CaseInsensitive) == 0; };
    for (const QString& section : templateFile.sections()) {
        if (skipped(section))
            continue;
        // Missing keys come first in the template's section order, then extra keys in the file's
        // order; value() ignores case, so a key spelled in other case is no difference.
        for (const QString& key : templateFile.keys(section))
            if (!file.value(section, key))
                out.push_back({KeyDifference::Missing, section, key});
    }
    for (const QString& section : file.sections()) {
        if (skipped(section))
            continue;
        for (const QString& key : file.keys(section))
            if (!templateFile.value(section, key))
                out.push_back({KeyDifference::Extra, section, key});
    }
    return out;
}

} // namespace folian::lang
