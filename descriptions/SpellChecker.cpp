/*
 * Checks words against Hunspell dictionaries that are loaded on first need and kept for the
 * checker's lifetime. setLanguage picks the main dictionary. isCorrect sends each word either to
 * it or to an installed dictionary of the word's script, and caches the verdict per word.
 * HunspellDictionary wraps one Hunspell instance and converts words between QString and the
 * dictionary's encoding. loaded_ owns the dictionaries by language, while main_ and byScript_ only
 * point into it, so those pointers must be dropped whenever loaded_ is cleared.
 */
#include "SpellChecker.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace folian::spelling {

// One loaded Hunspell dictionary and the conversion of words into its
// encoding (most are UTF-8; older ones name an 8-bit code page).
class HunspellDictionary {
public:
    static std::unique_ptr<HunspellDictionary> open(const Dictionary& d)
    {
        // Hunspell reports unreadable files only on stderr and then knows
        // no words, so the files are checked here first.
        if (!QFile::exists(d.affPath) || !QFile::exists(d.dicPath))
            return nullptr;
        auto h = std::make_unique<Hunspell>(QFile::encodeName(d.affPath).constData(),
                                            QFile::encodeName(d.dicPath).constData());
        const QByteArray encoding = QByteArray::fromStdString(h->get_dict_encoding());
        // The constructor is private, so the object is built with new here rather than through
        // make_unique.
        auto out = std::unique_ptr<HunspellDictionary>(new HunspellDictionary(d, std::move(h), encoding));
        // A code page that QStringEncoder does not know gives an invalid encoder, and such a
        // dictionary is refused as if its files were missing.
        if (!out->utf8_ && (!out->encoder_.isValid() || !out->decoder_.isValid()))
            return nullptr;
        return out;
    }

    const Dictionary& info() const { return info_; }

    bool spell(const QString& word)
    {
        bool ok = false;
        const std::string w = encode(word, &ok);
        return !ok || hunspell_->spell(w);  // a word the encoding cannot hold is not this dictionary's
    }

    QStringList suggest(const QString& word, int max)
    {
        bool ok = false;
        const std::string w = encode(word, &ok);
        QStringList out;
        if (!ok)
            return out;
        for (const std::string& s : hunspell_->suggest(w)) {
            if (out.size() >= max)
                break;
            out << decode(s);
        }
        return out;
    }

    void add(const QString& word)
    {
        bool ok = false;
        const std::string w = encode(word, &ok);
        if (ok)
            hunspell_->add(w);
    }

private:
    HunspellDictionary(Dictionary d, std::unique_ptr<Hunspell> h, const QByteArray& encoding)
        : info_(std::move(d)), hunspell_(std::move(h)),
          utf8_(encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 || encoding.isEmpty()),
          encoder_(encoding.constData()), decoder_(encoding.constData())
    {
    }

    std::string encode(const QString& word, bool* ok)
    {
        *ok = true;
        if (utf8_)
            return word.toStdString();
        const QByteArray bytes = encoder_.encode(word);
        // Characters outside the code page come out as '?'.
        *ok = !encoder_.hasError() && !(bytes.contains('?') && !word.contains(u'?'));
        // Resetting keeps the error flag and any conversion state from carrying over to the next
        // word.
        encoder_.resetState();
        return bytes.toStdString();
    }

    QString decode(const std::string& s)
    {
        if (utf8_)
            return QString::fromStdString(s);
        const QString text = decoder_.decode(QByteArray::fromStdString(s));
        decoder_.resetState();
        return text;
    }

    Dictionary info_;
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_;
    QStringEncoder encoder_;
    QStringDecoder decoder_;
};

SpellChecker::SpellChecker(QList<Dictionary> installed, PersonalWordList* personal, QObject* parent)
    : QObject(parent), installed_(std::move(installed)), personal_(personal)
{
}

SpellChecker::~SpellChecker() = default;

HunspellDictionary* SpellChecker::load(const Dictionary& d) const
{
    // Entries are keyed by language, and a nullptr entry from a failed open is returned here too,
    // so a broken dictionary is not retried until loaded_ is cleared.
    auto it = loaded_.find(d.language);
    if (it != loaded_.end())
        return it->second.get();
    std::unique_ptr<HunspellDictionary> h = HunspellDictionary::open(d);
    HunspellDictionary* raw = h.get();
    // Personal words are added at load time, so dictionaries loaded after addToPersonal also
    // accept them.
    if (raw && personal_)
        for (const QString& w : personal_->words())
            raw->add(w);
    loaded_.emplace(d.language, std::move(h));  // a failed load is remembered as nullptr
    return raw;
}

bool SpellChecker::setLanguage(const QString& language, const QString& systemLocale)
{
    std::optional<Dictionary> d = dictionaryFor(installed_, language);
    if (!d)
        d = defaultDictionary(installed_, systemLocale.isEmpty() ? QLocale::system().name() : systemLocale);
    // When neither the language nor the default gives a dictionary, main_ becomes nullptr and
    // every word counts as right.
    main_ = d ? load(*d) : nullptr;
    // byScript_ entries depend on the main dictionary's script, so they are rebuilt. Entries in
    // loaded_ stay and are reused.
    byScript_.clear();
    verdicts_.clear();
    Q_EMIT changed(QString());
    return main_ != nullptr;
}

QString SpellChecker::language() const { return main_ ? main_->info().language : QString(); }

HunspellDictionary* SpellChecker::dictionaryOfWord(const QString& word) const
{
    if (!main_)
        return nullptr;
    const Script script = scriptOfWord(word);
    if (script == main_->info().script())
        return main_;
    auto it = byScript_.find(script);
    if (it == byScript_.end()) {
        HunspellDictionary* h = nullptr;
        if (script != Script::Other)
            if (const auto d = dictionaryForScript(installed_, script))
                h = load(*d);
        // A missing dictionary is cached as nullptr as well, and so is Script::Other, so the
        // lookup for a script runs only once per language.
        it = byScript_.emplace(script, h).first;
    }
    return it->second;
}

bool SpellChecker::isCorrect(const QString& word) const
{
    // Empty, ignored and personal words are decided before the cache, so ignore() and
    // addToPersonal() take effect even for cached words.
    if (word.isEmpty() || ignored_.contains(word) || (personal_ && personal_->contains(word)))
        return true;
    const auto cached = verdicts_.constFind(word);
    if (cached != verdicts_.cend())
        return *cached;
    HunspellDictionary* h = dictionaryOfWord(word);
    const bool right = !h || h->spell(word);
    // A description can hold a great many distinct words; the cache is
    // dropped rather than allowed to grow without end.
    if (verdicts_.size() > 200000)
        verdicts_.clear();
    verdicts_.insert(word, right);
    return right;
}

QStringList SpellChecker::suggestions(const QString& word, int max) const
{
    HunspellDictionary* h = dictionaryOfWord(word);
    return h ? h->suggest(word, max) : QStringList();
}

void SpellChecker::ignore(const QString& word)
{
    ignored_.insert(word);
    // Only this word's cached verdict is stale; the other verdicts stay valid.
    verdicts_.remove(word);
    Q_EMIT changed(word);
}

bool SpellChecker::addToPersonal(const QString& word)
{
    if (!PersonalWordList::acceptable(word))
        return false;
    bool written = false;
    if (personal_)
        written = personal_->add(word);
    else
        ignored_.insert(word);
    for (auto& [language, h] : loaded_)
        if (h)
            h->add(word);
    verdicts_.clear();  // the word's other case forms change too
    Q_EMIT changed(word);
    return written;
}

bool SpellChecker::removeFromPersonal(const QString& word)
{
    const bool written = personal_ && personal_->remove(word);
    ignored_.remove(word);
    // Hunspell's own removal would forbid a word its dictionary knows, so
    // the dictionaries are loaded again with the personal words left.
    const std::optional<Dictionary> mainDictionary =
        main_ ? std::optional<Dictionary>(main_->info()) : std::nullopt;
    main_ = nullptr;
    byScript_.clear();
    // Only the main dictionary is reloaded here; dictionaries for other scripts reload through
    // dictionaryOfWord when next needed.
    loaded_.clear();
    if (mainDictionary)
        main_ = load(*mainDictionary);
    verdicts_.clear();
    Q_EMIT changed(QString());
    return written;
}

} // namespace folian::spelling
