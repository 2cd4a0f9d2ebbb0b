#include "historyfiles.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "folders.h"

namespace history {

namespace {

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
    // The column texts are pasted into the template as they stand; the quotes around the event
    // table's first placeholder make "time varchar" that column's name. Old files have exactly
    // these tables, and the readers depend on them.
    static const Layout layouts[] = {
        {&PathSettings::dataDbDir,
         "%1/AnalogData%2.db",
         "yyyyMMdd",
         "create table analogdata(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,%19,%20,%21,"
         "%22,%23)",
         {"time varchar",
          "inputvolt varchar",
          "inputfreq varchar",
          "inputactivepower varchar",
          "inputapparentpower",
          "outputvolt varchar",
          "outputcurr varchar",
          "outputfreq varchar",
          "outputactive varchar",
          "PVvolt varchar",
          "PVcurr varchar",
          "PVpower varchar",
          "busvolt varchar",
          "PVdaygen varchar",
          "PVtotalgen varchar",
          "loadvolt varchar",
          "loadcurr varchar",
          "loadactivepower varchar",
          "loadapparentpower varchar",
          "loadpowerpercent varchar",
          "battvolt varchar",
          "battcurr varchar",
          "entemp varchar"}},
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
template <typename Work>
bool withConnection(const QString &connectionName, const QString &path, Work work, QString *error,
                    Access access = Access::ReadWrite)
{
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (access == Access::ReadOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        opened = db.open();
        if (opened)
            work(db);
        else if (error)
            *error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return opened;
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
               const std::function<bool(QSqlQuery &)> &work)
{
    bool committed = false;
    QString error;
    const bool opened = withConnection(
        connectionName, path,
        [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            if (!db.transaction()) {
                error = db.lastError().text();
                return;
            }
            // Fails once the table exists, which is the usual case.
            query.exec(createTable(kind));
            if (work(query)) {
                committed = db.commit();
                if (!committed)
                    error = db.lastError().text();
            } else {
                error = query.lastError().text();
            }
            if (!committed) {
                query.finish();
                db.rollback();
            }
        },
        &error);
    if (!committed)
        qWarning("history: could not write %s: %s", qPrintable(path),
                 qPrintable(opened ? error : QStringLiteral("cannot open: ") + error));
    return committed;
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

} // namespace history
