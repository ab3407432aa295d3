#include "Services/HostsFileService.h"

#include "Hosts/HostsFileCheck.h"
#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
#include "Services/HostsHelperRunner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = QStringLiteral("[HostsFile] ");

// What "qm_hosts_hash" holds: the domains exactly as given, in code-point
// order, joined with ",". (UTF-8 bytes sort in code-point order.)
QString keyFor(const QStringList &domains)
{
    std::vector<std::pair<QByteArray, qsizetype>> order;
    order.reserve(size_t(domains.size()));
    for (qsizetype i = 0; i < domains.size(); ++i)
        order.emplace_back(domains[i].toUtf8(), i);
    std::sort(order.begin(), order.end());
    QStringList sorted;
    sorted.reserve(domains.size());
    for (const auto &entry : order)
        sorted.append(domains[entry.second]);
    return sorted.join(u',');
}

// A record is a few lines; anything larger is not ours.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

struct RecordedTag
{
    QByteArray tag;
    QString folder;
};

QList<RecordedTag> readRecord(const QString &dataFolder)
{
    QList<RecordedTag> entries;
    if (dataFolder.isEmpty())
        return entries;
    const std::optional<QByteArray> bytes
        = readStoredFile(dataFolder + u'/' + QLatin1String(HostsFileService::kSectionsRecord), kMaxRecordBytes, kTag);
    if (!bytes)
        return entries;
    for (const QByteArray &line : bytes->split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QByteArray tag = line.left(tab);
        if (HostsSection::isValidProfile(tag))
            entries.append({tag, QFile::decodeName(line.mid(tab + 1))});
    }
    return entries;
}

} // namespace

HostsFileService::HostsFileService(HostsEditRunner &runner, Defaults &defaults, QString hostsPath, QObject *parent)
    : HostsFileService(runner, defaults, std::move(hostsPath), Setup{}, parent)
{
}

HostsFileService::HostsFileService(HostsEditRunner &runner, Defaults &defaults, QString hostsPath, Setup setup,
                                   QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_dataFolder(setup.dataFolder)
    , m_defaults(defaults)
    , m_hostsPath(std::move(hostsPath))
    , m_owner{uint(::getuid()), setup.profile, false}
    , m_clock(setup.clock ? *setup.clock : Clock::system())
    , m_scheduler(setup.scheduler ? *setup.scheduler : Scheduler::main())
{
    // The folder too: a file replaced atomically is a new file, which the
    // watch on the old one never sees. Of the folder's changes only those
    // that leave the file another one count.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &HostsFileService::fileTouched);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &HostsFileService::folderTouched);
    m_stamp = stampOfFile();
    watchFile();

    // What an agent did in an earlier start of this profile: a run killed or
    // started again in place ends without a word, and the next start must
    // still say an agent gone once.
    m_agentAnswered = m_defaults.boolValue(keys::kHostsAgentAnswered);

    const QList<RecordedTag> recorded = readRecord(m_dataFolder);
    // The unmarked section is taken over only when this program wrote one:
    // nothing of the new form written yet, and its list of the earlier form
    // stored. Both stay so until a write of the new form goes through (see
    // storeList()), so a refused or failed write decides nothing.
    m_owner.takesUntagged = recorded.isEmpty() && !m_defaults.string(keys::kHostsHash).value_or(QString()).isEmpty();
    for (const RecordedTag &entry : recorded) {
        if (entry.tag == m_owner.profile || m_staleTags.contains(entry.tag))
            continue;
        // Gone, or moved so that its path now names another folder.
        if (!QFileInfo(entry.folder).isDir() || profileTag(entry.folder) != entry.tag)
            m_staleTags.append(entry.tag);
    }
}

void HostsFileService::recordWrittenTag()
{
    if (m_dataFolder.isEmpty())
        return;
    // Kept: this profile's tag, and the tags of gone profiles whose sections
    // are still to be removed.
    const QString folder = QFileInfo(m_dataFolder).canonicalFilePath();
    QByteArray text;
    text += m_owner.profile + '\t' + QFile::encodeName(folder.isEmpty() ? m_dataFolder : folder) + '\n';
    for (const RecordedTag &entry : readRecord(m_dataFolder)) {
        if (m_staleTags.contains(entry.tag))
            text += entry.tag + '\t' + QFile::encodeName(entry.folder) + '\n';
    }
    const QString path = m_dataFolder + u'/' + QLatin1String(kSectionsRecord);
    if (readStoredFile(path, kMaxRecordBytes, kTag) == text)
        return;
    if (!ensureFolder(m_dataFolder) || !writeFileAtomically(path, text))
        log(kTag + QStringLiteral("Could not record this profile's section of the hosts file"));
}

HostsFileService::~HostsFileService() = default;

QByteArray HostsFileService::profileTag(const QString &dataFolder)
{
    const QFileInfo info(dataFolder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    return QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex().left(16);
}

HostsFileService::FileStamp HostsFileService::stampOfFile() const
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(m_hostsPath).constData(), &st) != 0)
        return {};
    return {true,
            quint64(st.st_dev),
            quint64(st.st_ino),
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

void HostsFileService::watchFile()
{
    const QString folder = QFileInfo(m_hostsPath).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_hostsPath) && QFileInfo::exists(m_hostsPath))
        m_watcher.addPath(m_hostsPath);
}

void HostsFileService::fileTouched()
{
    m_stamp = stampOfFile();
    watchFile();
    // At most one look a second, after the writer has had time to finish.
    if (!m_look)
        lookLater(std::chrono::milliseconds(kWatchDelayMs));
}

void HostsFileService::folderTouched()
{
    // /etc changes often (other programs' files, their temporary files); only
    // a change of the hosts file itself is worth a look.
    const FileStamp stamp = stampOfFile();
    if (stamp == m_stamp)
        return;
    fileTouched();
}

void HostsFileService::lookLater(std::chrono::milliseconds delay)
{
    m_look = m_scheduler.after(delay, [this] {
        m_look.reset();
        compareAfterChange();
    });
}

void HostsFileService::compareAfterChange()
{
    watchFile();
    // Only a section the program asked for is put back; with nothing asked
    // for, someone else's lines are none of its business. The comparison
    // runs the helper only when the section differs from the one asked for.
    if (requestedDomains().isEmpty())
        return;
    update(Cause::Watch);
}

bool HostsFileService::mayPutBack()
{
    const QDateTime now = m_clock.now();
    // Left alone for a minute past the back-off: the fight is over.
    if (m_lastPutBack.isValid()
        && m_lastPutBack.msecsTo(now) > (m_backOff + std::chrono::milliseconds(kPutBackWindow)).count()) {
        m_putBacks.clear();
        m_backOff = std::chrono::milliseconds(0);
        m_nextPutBack = QDateTime();
    }
    if (m_nextPutBack.isValid() && now < m_nextPutBack) {
        if (!m_look)
            lookLater(std::chrono::milliseconds(now.msecsTo(m_nextPutBack)));
        return false;
    }
    const QDateTime windowStart = now.addMSecs(-std::chrono::milliseconds(kPutBackWindow).count());
    while (!m_putBacks.empty() && m_putBacks.front() < windowStart)
        m_putBacks.pop_front();
    m_putBacks.push_back(now);
    m_lastPutBack = now;
    // Once backing off, every put-back doubles the wait until the fight ends.
    if (m_backOff.count() > 0 || int(m_putBacks.size()) >= kPutBacksBeforeBackOff) {
        const bool first = m_backOff.count() == 0;
        m_backOff = first ? std::chrono::milliseconds(kFirstBackOff)
                          : std::min<std::chrono::milliseconds>(2 * m_backOff, kLongestBackOff);
        m_nextPutBack = now.addMSecs(m_backOff.count());
        if (first)
            log(kTag
                + QStringLiteral("Another program keeps removing the section; it is put back less often, "
                                 "at most every %1 minutes")
                      .arg(std::chrono::duration_cast<std::chrono::minutes>(kLongestBackOff).count()));
    }
    return true;
}

QStringList HostsFileService::getBlockedDomains() const
{
    const std::optional<ReadBuffer> text = HostsFileCheck::readText(m_hostsPath);
    return text ? HostsSection::parseHosts(text->view(), m_owner) : QStringList();
}

QStringList HostsFileService::probeSection()
{
    const QStringList hosts = getBlockedDomains();
    publish(!hosts.isEmpty(), int(hosts.size()));
    return hosts;
}

QString HostsFileService::generateHostsEntries(const QStringList &domains) const
{
    return QString::fromLatin1(HostsSection::generateHostsEntries(domains));
}

void HostsFileService::applyBlocks(const QStringList &domains)
{
    m_ruleDomains = domains;
    update();
}

void HostsFileService::setSessionDomains(const QStringList &domains)
{
    if (domains == m_sessionDomains)
        return;
    m_sessionDomains = domains;
    update();
}

void HostsFileService::removeBlocks()
{
    m_ruleDomains.clear();
    m_sessionDomains.clear();
    update();
}

void HostsFileService::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    emit isActiveChanged(active);
}

void HostsFileService::setBlockedCount(int count)
{
    if (m_blockedCount == count)
        return;
    m_blockedCount = count;
    emit blockedCountChanged(count);
}

QStringList HostsFileService::requestedDomains() const
{
    QStringList domains = m_ruleDomains;
    if (m_sessionDomains.isEmpty())
        return domains;
    QSet<QString> seen(m_ruleDomains.cbegin(), m_ruleDomains.cend());
    for (const QString &domain : m_sessionDomains) {
        if (!seen.contains(domain)) {
            seen.insert(domain);
            domains.append(domain);
        }
    }
    return domains;
}

void HostsFileService::update(Cause cause)
{
    if (m_isApplying) {
        // The newest state is written when the running edit ends.
        m_pending = true;
        return;
    }

    const QStringList domains = requestedDomains();
    if (domains.isEmpty()) {
        // Nothing is asked for: no miss stands, and none is asked again.
        forgetMisses();
        const std::optional<ReadBuffer> text = HostsFileCheck::readText(m_hostsPath);
        const bool nothingOfOurs = text && !HostsSection::hasMarkersOf(text->view(), m_owner);
        // Nor is an unmarked section left to take over then.
        if (nothingOfOurs)
            m_owner.takesUntagged = false;
        // The next list is compared with the file again, never taken as written.
        storeList({});
        if (nothingOfOurs) {
            publish(false, 0);
            return;
        }
        startEdit(HostsEditRunner::Command::Remove, {}, {}, 0);
        return;
    }

    const int count = int(domains.size());
    const QString key = keyFor(domains);
    const QByteArray section = HostsSection::generateHostsEntries(domains);
    if (HostsFileCheck::holdsSameHosts(m_hostsPath, section, m_owner)) {
        forgetMisses();
        storeList(key);
        publish(true, count);
        return;
    }
    // The stored list says what was written last, not what the file holds
    // now: a section removed or changed by hand since is written again. Only
    // a file that cannot be read at all leaves the stored list to decide.
    if (m_defaults.string(keys::kHostsHash).value_or(QString()) == key && QFileInfo::exists(m_hostsPath)
        && !QFileInfo(m_hostsPath).isReadable()) {
        publish(true, count);
        return;
    }
    if (cause != Cause::Call) {
        if (m_last != Outcome::Written) {
            // After a miss, its own clock says when to ask again: a change of
            // the file never asks sooner.
            if (m_clock.now() < m_nextAsk) {
                if (!m_retry)
                    askAgainAt(m_nextAsk);
                return;
            }
        } else if (!mayPutBack()) {
            return;
        }
    }
    startEdit(HostsEditRunner::Command::Apply, section, key, count);
}

void HostsFileService::storeList(const QString &key)
{
    // While the unmarked section is still to be taken over, the stored list
    // is what says at the next start that it is this program's: it stays.
    if (key.isEmpty() && m_owner.takesUntagged)
        return;
    m_defaults.setString(keys::kHostsHash, key);
}

void HostsFileService::startEdit(HostsEditRunner::Command command, const QByteArray &section, const QString &key,
                                 int count)
{
    m_isApplying = true;
    // The run's outcome sets the next ask, if any.
    m_retry.reset();
    // The gone profiles' sections ride along: one run, one password prompt.
    const Run run{command == HostsEditRunner::Command::Remove, key, count,
                  m_staleTags.mid(0, HostsFileEditor::kMaxGoneProfiles), m_owner.takesUntagged};
    const HostsEditRunner::Edit edit{
        command, m_owner.profile, section,
        run.takesUntagged ? HostsEditRunner::Untagged::TakeOver : HostsEditRunner::Untagged::Leave, run.gone};
    QPointer<HostsFileService> self(this);
    m_runner.run(edit, [self, run](const HostsEditRunner::Result &result) {
        if (self) {
            self->ended(run, result);
            return;
        }
        for (const QString &message : result.messages)
            log(kTag + message);
        if (!result.ok)
            log(kTag
                + (run.removing ? QStringLiteral("Failed to remove blocks")
                                : QStringLiteral("Failed to apply blocks")));
    });
}

void HostsFileService::ended(const Run &run, const HostsEditRunner::Result &result)
{
    m_isApplying = false;
    if (result.agentAnswered)
        setAgentAnswered(true);
    if (result.ok) {
        for (const QString &message : result.messages)
            log(kTag + message);
        wrote(run);
    } else if (run.removing) {
        // Not asked again before the next call, so said every time.
        log(kTag + QStringLiteral("Failed to remove blocks")
            + (result.messages.isEmpty() ? QString() : u": "_s + result.messages.join(u"; "_s)));
        publish(false, 0);
    } else {
        missed(result.refused           ? Outcome::Refused
                   : result.couldNotAsk ? Outcome::NotAsked
                                        : Outcome::Failed,
               result.messages);
        // An agent answered before, so the desktop has one: the one that
        // showed the prompt has ended (a person can end it at will).
        if (result.noAgent && m_agentAnswered) {
            setAgentAnswered(false);
            log(kTag
                + QStringLiteral("The authentication agent that answered before has gone: the password prompt is no "
                                 "longer available"));
            emit authenticationAgentGone();
        }
    }

    if (!m_pending)
        return;
    m_pending = false;
    // A newer request than the one that just ended is written now. The same
    // request again is not: after a miss it is asked for again on its clock,
    // not at once.
    const QStringList newest = requestedDomains();
    const bool sameAsAttempted = run.removing ? newest.isEmpty() : (!newest.isEmpty() && keyFor(newest) == run.key);
    if (!sameAsAttempted)
        update();
}

void HostsFileService::wrote(const Run &run)
{
    // Whatever went with the run is done: the unmarked section of its own,
    // the gone profiles' sections.
    if (run.takesUntagged)
        m_owner.takesUntagged = false;
    if (!run.gone.isEmpty()) {
        for (const QByteArray &tag : run.gone)
            m_staleTags.removeAll(tag);
        log(kTag
            + QStringLiteral("Removed the hosts sections of %1 profile(s) that are gone (%2)")
                  .arg(run.gone.size())
                  .arg(QString::fromLatin1(run.gone.join(", "))));
    }
    recordWrittenTag();
    if (run.removing) {
        storeList({});
        publish(false, 0);
        return;
    }
    forgetMisses();
    storeList(run.key);
    publish(true, run.count);
}

void HostsFileService::setAgentAnswered(bool answered)
{
    // Stored only when it changes, not at every run an agent answers.
    if (m_agentAnswered == answered)
        return;
    m_agentAnswered = answered;
    if (answered)
        m_defaults.setBool(keys::kHostsAgentAnswered, true);
    else
        m_defaults.remove(keys::kHostsAgentAnswered);
}

std::chrono::milliseconds HostsFileService::waitAfter(Outcome outcome, int inARow)
{
    using std::chrono::milliseconds;
    int doublings = inARow - 1;
    milliseconds longest = kLongestRefusalBackOff;
    if (outcome != Outcome::Refused) {
        // Nobody was asked, or the person said yes: a busy lock or an agent
        // that starts a moment later deserve a quick look first.
        if (inARow <= kQuickRetries)
            return milliseconds(kWatchDelayMs);
        doublings = inARow - 1 - kQuickRetries;
        longest = kLongestFailureBackOff;
    }
    milliseconds wait = kFirstBackOff;
    for (int i = 0; i < doublings && wait < longest; ++i)
        wait *= 2;
    return std::min(wait, longest);
}

void HostsFileService::missed(Outcome outcome, const QStringList &messages)
{
    BackOff &clock = outcome == Outcome::Refused ? m_refusals : outcome == Outcome::NotAsked ? m_notAsked : m_failures;
    ++clock.inARow;
    const std::chrono::milliseconds wait = waitAfter(outcome, clock.inARow);
    m_last = outcome;
    askAgainAt(m_clock.now().addMSecs(wait.count()));
    storeList({});
    publish(false, 0);

    const HostsProblem problem = outcome == Outcome::Refused ? HostsProblem::passwordNotGiven
        : outcome == Outcome::NotAsked                       ? HostsProblem::promptNotShown
                                                             : HostsProblem::writeFailed;
    // Once an episode (a miss of one kind, for one reason), with the reason.
    QString said = problem == HostsProblem::passwordNotGiven
        ? QStringLiteral("the administrator's password was not given")
        : problem == HostsProblem::promptNotShown ? QStringLiteral("the password prompt could not be shown")
                                                  : QStringLiteral("the hosts file could not be changed");
    if (!messages.isEmpty())
        said += QStringLiteral(" (%1)").arg(messages.join(u"; "_s));
    if (said != m_missSaid) {
        m_missSaid = said;
        log(kTag
            + QStringLiteral("Websites are not blocked on this computer: %1; %2 again in %3 s")
                  .arg(said, outcome == Outcome::Refused ? QStringLiteral("asking") : QStringLiteral("trying"))
                  .arg(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
    }
    setProblem(problem);
}

void HostsFileService::askAgainAt(const QDateTime &when)
{
    m_nextAsk = when;
    m_retry = m_scheduler.after(std::chrono::milliseconds(std::max<qint64>(0, m_clock.now().msecsTo(when))), [this] {
        m_retry.reset();
        update(Cause::Retry);
    });
}

void HostsFileService::forgetMisses()
{
    m_last = Outcome::Written;
    m_refusals = {};
    m_notAsked = {};
    m_failures = {};
    m_nextAsk = QDateTime();
    m_retry.reset();
    m_missSaid.clear();
    setProblem(HostsProblem::none);
}

void HostsFileService::setProblem(HostsProblem problem)
{
    if (m_problem == problem)
        return;
    const bool wasRefused = isRefused();
    m_problem = problem;
    emit problemChanged(problem);
    if (wasRefused != isRefused())
        emit isRefusedChanged(isRefused());
}

void HostsFileService::publish(bool active, int count)
{
    setIsActive(active);
    setBlockedCount(count);
}

} // namespace qm
