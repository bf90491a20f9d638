// Where a PostgreSQL server is: libpq connection URIs
// (postgresql://user:password@host:port/database?key=value&...), read into
// fields, written back, shown on a status line and handed to Qt's QPSQL
// driver.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace zelvara {

struct PgConnection {
    // A host name, an IP address (IPv6 without brackets) or a socket folder
    // (starting with '/'); empty for the default socket. Several hosts to try
    // in turn are kept as libpq writes them: "h1,h2".
    QString host;
    // -1 for the default. A port for each of several hosts ("5432,5433", an
    // empty entry for a default) does not fit here: it is kept as the option
    // "port" with port -1.
    int port = -1;
    QString database;  // empty: libpq's default (the user name)
    QString user;      // empty: libpq's default (the system user)
    QString password;  // never written back or shown
    // Every other libpq keyword in the order given, e.g. sslmode, sslrootcert,
    // connect_timeout, application_name.
    QList<QPair<QString, QString>> options;
};

// Reads a URI with libpq's own reader (postgresql:// or postgres://), after
// trimming surrounding blanks. Refuses, with a Japanese reason in why and
// without ever repeating the password: what is not such a URI or what libpq
// cannot read (keywords it does not know are all named), a port that is not
// 1 to 65535, more ports than hosts, an sslmode libpq does not know, and
// option values with ';' (Qt's driver turns those into blanks).
std::optional<PgConnection> ParsePgUri(const QString& uri, QString* why);

// The URI of the connection, without the password. Socket folders go in the
// parameters (?host=%2F...&port=...), so the URI reads as libpq reads it.
QString ToPgUri(const PgConnection& connection);

// For a status line: "zelvara（reader@db.example:5432）"; never the password.
QString DescribePgConnection(const PgConnection& connection);

// Sets the connection on a QPSQL database: host, port, database, user and
// password as fields, every other option as a connect option (quoted as
// libpq reads it), plus connect_timeout=5 when none is set, so that a server
// that does not answer fails within seconds. The options are expected to come
// from ParsePgUri, which refuses values with ';'.
void ApplyPgConnection(const PgConnection& connection, QSqlDatabase& db);

// True when the driver's text of a refused connection says the server wants a
// password (none given, or a wrong one), so that one may be asked for.
bool PgWantsPassword(const QString& errorText);

// A refused connection in the user's words: one Japanese sentence for what
// the driver's text (libpq's and the server's, in English or in Japanese)
// says went wrong -- no server running or answering, an unknown host, a
// wrong or missing password, no such database or user, TLS the server asks
// for or lacks, no entry for this computer -- else a general sentence.
QString PgRefusalReason(const QString& errorText);

// The reason, then the driver's text on the lines after 「詳細:」 (one line
// per line of it, without libpq's indents), for a message or a status line.
QString PgRefusalMessage(const QString& errorText);

// The driver's text without libpq's indents and blank lines.
QString PgErrorLines(const QString& errorText);

}  // namespace zelvara
