#include "historyfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "logging/analogcolumns.h"
#include "core/folders.h"

namespace history {

QReadWriteLock eventFileLock;

namespace {

// How long a statement waits for a lock another connection holds before it fails. A backup or
// another program may hold a day file for minutes: the worker must go on with its other files and
// keep its events queued meanwhile, and a page must not freeze the window. Long enough to ride over
// another connection's commit, which holds the file for milliseconds.
constexpr int busyLimitMs = 200;

// SQLite's primary result codes (the low byte of an extended code).
constexpr int sqliteError = 1; // a plain SQL error, such as a table that exists already
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteNotADatabase = 26;

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// Only what SQLite itself calls damage: a file that is busy, locked or cannot be written is not.
bool isDamage(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == sqliteCorrupt || code == sqliteNotADatabase;
}

// The analog columns as the CREATE statement declares them: "name type", or the name alone where
// the files declare no type.
QString analogColumnDeclarations()
{
    QStringList declarations;
    for (const AnalogColumn &column : analogColumns) {
        const QString name = QString::fromLatin1(column.name);
        declarations << (*column.type ? name + QLatin1Char(' ') + QLatin1String(column.type) : name);
    }
    return declarations.join(QLatin1Char(','));
}

struct Layout
{
    QString PathSettings::*folder;
    const char *pattern;
    const char *dateFormat;
    const char *createTemplate;
    QStringList columns;
};

const Layout *layoutOf(int kind)
{
    // The column texts are pasted into the template as they stand (the analog table's all at once,
    // from its column table); the quotes around the event table's first placeholder make
    // "time varchar" that column's name. Old files have exactly these tables, and the readers depend
    // on them.
    static const Layout layouts[] = {
        {&PathSettings::dataDbDir,
         "%1/AnalogData%2.db",
         "yyyyMMdd",
         "create table analogdata(%1)",
         {analogColumnDeclarations()}},
        {&PathSettings::eventDbDir,
         "%1/event%2.db",
         "yyyyMMdd",
         "create table event('%1',%2)",
         {"time varchar", "id INTEGER"}},
        {&PathSettings::dayGenDbDir,
         "%1/daygen%2.db",
         "yyyyMMdd",
         "create table daygen(%1,%2,%3)",
         {"num INTEGER", "time varchar", "power varchar"}},
        {&PathSettings::monthGenDbDir,
         "%1/monthgen%2.db",
         "yyyyMM",
         "create table monthgen(%1,%2,%3)",
         {"num INTEGER", "time varchar", "gen varchar"}},
        {&PathSettings::yearGenDbDir,
         "%1/yeargen%2.db",
         "yyyy",
         "create table yeargen(%1,%2,%3)",
         {"num INTEGER", "time varchar", "gen varchar"}},
        {&PathSettings::totalGenDbDir,
         "%1/totalgen.db",
         nullptr,
         "create table totalgen(%1,%2)",
         {"time varchar", "gen varchar"}},
        {&PathSettings::smsDbDir,
         "%1/smsdatadb%2.db",
         "yyyyMM",
         "create table data(%1,%2,%3,%4)",
         {"time varchar", "user varchar", "event INTEGER", "flag INTEGER"}},
    };
    if (kind < AnalogData || kind > SmsLog)
        return nullptr;
    return &layouts[kind];
}

// Registers the connection, opens it, runs `work` when the open succeeded, then closes it and drops
// the registration; the database handle lives only inside this function so that removal is clean.
// Every history connection is made here, so every one has the same short busy limit.
template <typename Work>
bool withConnection(const QString &connectionName, const QString &path, Work work, QSqlError *error,
                    Access access = Access::ReadWrite)
{
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyLimitMs);
        if (access == Access::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        opened = db.open();
        if (opened)
            work(db);
        else if (error)
            *error = db.lastError();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return opened;
}

struct WriteOutcome
{
    bool opened = false;
    bool committed = false;
    QSqlError error;
};

WriteOutcome writeOnce(const QString &connectionName, const QString &path, Kind kind,
                       const std::function<bool(QSqlQuery &)> &work)
{
    WriteOutcome outcome;
    outcome.opened = withConnection(
        connectionName, path,
        [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            if (!db.transaction()) {
                outcome.error = db.lastError();
                return;
            }
            // Fails with a plain SQL error once the table exists, which is the usual case. Any other
            // failure (a lock, damage) would only come again in the work.
            if (!query.exec(createTable(kind)) && primaryCode(query.lastError()) != sqliteError) {
                outcome.error = query.lastError();
            } else if (work(query)) {
                outcome.committed = db.commit();
                if (!outcome.committed)
                    outcome.error = db.lastError();
            } else {
                outcome.error = query.lastError();
            }
            if (!outcome.committed) {
                query.finish();
                db.rollback();
            }
        },
        &outcome.error);
    return outcome;
}

// Moves a damaged file out of the way under a name that says what it is, with the journal SQLite
// may keep beside it (named so that SQLite finds it again when the file is opened for recovery).
// The file is kept: what it still holds may be recovered by hand.
QString setAside(const QString &path)
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside))
        return {};
    for (const char *side : {"-journal", "-wal", "-shm"}) {
        const QString sidePath = path + QLatin1String(side);
        if (QFileInfo::exists(sidePath))
            QFile::rename(sidePath, aside + QLatin1String(side));
    }
    return aside;
}

} // namespace

QString filePath(Kind kind, const QDate &date)
{
    const Layout *layout = layoutOf(kind);
    if (!layout)
        return {};
    const QString pattern = QString::fromLatin1(layout->pattern);
    const QString &folder = pathParam.*(layout->folder);
    // Both at once, so that a '%' in the folder's name is never taken for a placeholder.
    if (layout->dateFormat)
        return pattern.arg(folder, date.toString(QString::fromLatin1(layout->dateFormat)));
    return pattern.arg(folder);
}

QString createTable(int kind)
{
    const Layout *layout = layoutOf(kind);
    if (!layout)
        return {};
    QString text = QString::fromLatin1(layout->createTemplate);
    for (const QString &column : layout->columns)
        text = text.arg(column);
    return text;
}

bool exec(QSqlQuery &query, const Statement &statement)
{
    if (!query.prepare(statement.text))
        return false;
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    return query.exec();
}

QString generationText(float sum)
{
    return QString::number(static_cast<double>(sum), 'g', 6);
}

bool writeFile(const QString &connectionName, const QString &path, Kind kind,
               const std::function<bool(QSqlQuery &)> &work, QString *failure)
{
    WriteOutcome outcome = writeOnce(connectionName, path, kind, work);
    QString note;
    // A damaged file would fail every write for the rest of its day: it goes aside and the work goes
    // on in a fresh file at once.
    if (!outcome.committed && isDamage(outcome.error)) {
        const QString aside = setAside(path);
        if (aside.isEmpty()) {
            note = QStringLiteral(" (the file is damaged and could not be set aside)");
        } else {
            qWarning("history: %s is damaged (%s); set it aside as %s and started a fresh file",
                     qPrintable(path), qPrintable(outcome.error.text()), qPrintable(aside));
            outcome = writeOnce(connectionName, path, kind, work);
        }
    }
    if (!outcome.committed) {
        const QString reason =
            (outcome.opened ? QString() : QStringLiteral("cannot open: ")) + outcome.error.text() + note;
        if (failure)
            *failure = reason;
        else
            qWarning("history: could not write %s: %s", qPrintable(path), qPrintable(reason));
    }
    return outcome.committed;
}

bool readFile(const QString &connectionName, const QString &path,
              const std::function<void(QSqlQuery &)> &work, Access access)
{
    if (!QFileInfo(path).isFile())
        return false;
    return withConnection(
        connectionName, path,
        [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            work(query);
        },
        nullptr, access);
}

bool isBusy(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == sqliteBusy || code == sqliteLocked;
}

} // namespace history
