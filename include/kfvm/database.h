/* Databases, through the system's ODBC. See docs/databases.md. */
#pragma once

#include <kfvm/base.h>
#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * One statement at a time on a connection; a connected one is also the "transaction" that rvSetTrans takes.
 * A null or freed handle is refused. Texts and records that a call hands out belong to the statement and last until
 * the next call of the same function.
 */
typedef struct VmDbStatement VmDbStatement;

/* SQL codes. A call that answers one also keeps it, with the error text, until the next such call. Every negative
   code is a failure; two say more than VM_DB_ERROR: the connection is gone (its server stopped or ended the session,
   ODBC's SQLSTATE class 08), so that nothing more can be done on it and a new one must be made; or a lock that another
   holds was not granted within the connection's wait, or a deadlock chose this transaction, so that the same work
   may be done again once the other has finished. */
enum {
    VM_DB_OK = 0,
    VM_DB_END = 1,
    VM_DB_NO_ROW = 100,
    VM_DB_ERROR = -1,
    VM_DB_CONNECTION_LOST = -8,
    VM_DB_LOCKED = -9
};

typedef enum VmDbType {
    VM_DB_CHAR = 1,
    VM_DB_VARCHAR = 2,
    VM_DB_DOUBLE = 3,
    VM_DB_DECIMAL = 4,
    VM_DB_SMALLINT = 5, /* its values are carried as longs */
    VM_DB_DATE = 7,
    VM_DB_TIME = 8,
    VM_DB_DATETIME = 9,
    VM_DB_BLOB = 10,
    VM_DB_LONG_TEXT = 14, /* a text that the database cannot compare */
    VM_DB_TIMESTAMP = 18, /* a row version, carried as text */
    VM_DB_ULONG = 20,
    VM_DB_REAL = 21,
    VM_DB_LONG = 22,
    VM_DB_EXACT_TEXT = 23 /* bound only: a text in UTF-8, which need not be in the code page (see vmDbExactText); one
                             that is not UTF-8 fails the execute */
} VmDbType;

typedef struct VmDbBytes {
    const char* data;
    size_t size;
} VmDbBytes;

typedef struct VmDbValue {
    VmDbType type;
    int isNull;
    union {
        VmDbBytes bytes; /* texts and blobs; fetched ones are followed by a NUL */
        double number;
        float real;
        int32_t integer;
        uint32_t unsignedInteger;
        VmDecimal decimal;
        VmDateTime dateTime;
    } as;
    /* A fetched text with characters that the code page cannot hold, each shown as its default character. Such a text
       is not the database's, and must not be written back in its place. */
    int hasReplacements;
    /* A fetched text that holds a NUL where its length says it goes on: it is given up to the NUL, which is only the
       start of the database's text, and must neither be written back nor find its row. A driver that ends a text at
       its first NUL and counts only what it gave cannot be told apart from one that gives the whole text. */
    int isCut;
} VmDbValue;

/* ---- Connections ---- */

/* The vendor is "ODBC" and parm an ODBC connection string. Null only without memory: see vmDbSqlCode. */
VmDbStatement* VM_API vmDbStatementCreate(const char* vendor, const char* server, const char* logId,
                                          const char* logPassword, const char* parm);
/* The three texts, and the server above, are for vendors without a connection string; ODBC does not use them. */
int VM_API vmDbStatementConnect(VmDbStatement* statement, const char* database, const char* userId,
                                const char* databasePassword);
/* Another statement on the same connection and in the same transaction, or null. */
VmDbStatement* VM_API vmDbSharedCursor(VmDbStatement* statement);
/* Freeing the statement that made the connection rolls back what was not committed. */
void VM_API vmDbFreeStatement(VmDbStatement* statement);

int VM_API vmDbSqlCode(VmDbStatement* statement);
/* The driver's text; empty without an error. It never holds a password. */
const char* VM_API vmDbErrorText(VmDbStatement* statement);
/* The driver's SQLSTATE of the latest failure on the statement's connection, by this statement or another in the same
   transaction, which later successes leave as it was: VM_DB_LOCKED tells a lock that was not granted ("55P03" with
   PostgreSQL) from a deadlock ("40P01"), both of which the same work may get past later. Empty when there was no such
   failure, or when it was not the driver's. */
const char* VM_API vmDbFailureState(VmDbStatement* statement);

typedef enum VmDbRequestCode {
    VM_DB_ASK_SKIP_DATETIMES = 194, /* datetime columns stay out of an update's WHERE clause */
    VM_DB_ASK_ARGUMENT_STYLE = 223, /* the bind style of retrieval arguments */
    VM_DB_ASK_SKIP_TIMES = 232,     /* so do time columns */
    VM_DB_ASK_UPDATE_STYLE = 242,   /* the bind style of the values of an update */
    VM_DB_ASK_QUOTED_TIMESTAMP = 289,
    /* The driver ends a text at its first NUL and does not say so (see isCut), and the database answers in SQLite's
       SQL whether a text of a row holds one: instr(CAST(column AS BLOB), X'00'). */
    VM_DB_ASK_TEXTS_CUT_AT_NUL = 300,
    /* The database ended the transaction by itself after an error, and undid its changes: until vmDbRollback every
       statement and the commit are refused. */
    VM_DB_ASK_TRANSACTION_ENDED = 301
} VmDbRequestCode;

enum { VM_DB_BIND_LITERALS = 0, VM_DB_BIND_MARKERS = 2 };

/* What the connection asks of generated SQL; 0 for any other code. */
int VM_API vmDbRequest(VmDbStatement* statement, int code);
/* How texts travel to the driver: "wide" through its wide calls; for a driver without wide data types, the encoding of
   its plain text as the database names it ("UTF8", "WIN1252"), or "unknown (NAME)" for one that cannot be mapped to
   a code page. On that road a text beyond plain ASCII in an unknown encoding is fetched as the driver's bytes, marked
   as a stand-in (see hasReplacements), and refused when it is sent. Null when not connected. */
const char* VM_API vmDbTextEncoding(VmDbStatement* statement);

/* ---- Transactions. The first statement that writes begins one by itself. ---- */

int VM_API vmDbBeginTransaction(VmDbStatement* statement);
int VM_API vmDbCommit(VmDbStatement* statement);
int VM_API vmDbRollback(VmDbStatement* statement);

/* ---- Statements ---- */

/* Faults in the text may show only when it is described or run. The same text is not prepared twice in a row. */
int VM_API vmDbPrepare(VmDbStatement* statement, const char* sql);
/* Runs the prepared text with one value for each "?". */
int VM_API vmDbExecute(VmDbStatement* statement, const VmDbValue* values, size_t count);
/* Runs "[execute] name arguments" and stands before the first row of that result set, counted from 1. */
int VM_API vmDbExecuteProcedure(VmDbStatement* statement, const char* call, int resultSet);
/* Of the last statement: 0, 1, or minus the count when it hit several rows. */
int32_t VM_API vmDbAffectedRows(VmDbStatement* statement);

/* ---- Results. Columns count from 0. ---- */

enum {
    VM_DB_COLUMN_COMPUTED = 0x1,
    VM_DB_COLUMN_IDENTITY = 0x2,
    VM_DB_COLUMN_UNTYPED = 0x4 /* the type is a guess: the values may be fetched as any type */
};

typedef struct VmDbColumn {
    const char* name;
    const char* table; /* empty for an expression */
    VmDbType type;
    uint32_t length; /* of a text, with its NUL */
    int scale;
    unsigned flags;
} VmDbColumn;

/* Tables, and the computed and identity flags, can cost a look at the catalog and come only with the origins. */
enum { VM_DB_DESCRIBE_TYPES = 0, VM_DB_DESCRIBE_ORIGINS = 1 };

/* Describes the open result or else, without running it, the prepared text. */
int VM_API vmDbDescribe(VmDbStatement* statement, int depth, const VmDbColumn** columns, size_t* count);
/* Has a column of the open result fetched as a type other than text. The scale is that of a decimal. */
int VM_API vmDbBindColumn(VmDbStatement* statement, size_t column, VmDbType type, int scale);
/* Has a text column of the open result told where the driver gives less of it than the database holds and does not
   say so, as SQLite's driver does with the bytes of a text that are not UTF-8 when it gives the text wide: such a text
   comes as a stand-in whose own text is not known (hasReplacements, with vmDbExactText empty). Telling it costs time
   on every row, so it is asked for the text columns that find a row or are written back, once they are bound. */
int VM_API vmDbCheckColumnWhole(VmDbStatement* statement, size_t column);
/* Gives one value for each column, none of them cut; VM_DB_END, with the cursor closed, when no row is left. */
int VM_API vmDbFetch(VmDbStatement* statement, const VmDbValue** row, size_t* count);
int VM_API vmDbCloseCursor(VmDbStatement* statement);
/* Of a text of the row fetched last that came with stand-ins (hasReplacements): the database's own text, in UTF-8, to
   find the row by. Empty where it cannot be told: a text of an encoding that is not known, bytes that are not of
   their encoding, or a wide text with half of a surrogate pair. It lasts until the next fetch. */
int VM_API vmDbExactText(VmDbStatement* statement, size_t column, VmDbBytes* text);

/* ---- Single values. These leave an open cursor as it is. Names are taken as vmDbQualifyName gives them. ---- */

/* The value that the last INSERT generated for an identity column; null where the database does not tell. */
int VM_API vmDbUpdateKey(VmDbStatement* statement, const char* table, const char* column, VmDbType type, int scale,
                         VmDbValue* value);
/* The blob of the row that meets the condition; empty when it is null or there is no such row. */
int VM_API vmDbSelectBlob(VmDbStatement* statement, const char* table, const char* column, const char* condition,
                          VmDbBytes* blob);
/* VM_DB_NO_ROW when no row meets the condition. */
int VM_API vmDbUpdateBlob(VmDbStatement* statement, const char* table, const char* column, const char* condition,
                          VmDbBytes blob);
/* The columns of a table's primary key, each ended by a NUL, and then an empty name. The owner may be empty. */
int VM_API vmDbKeyColumns(VmDbStatement* statement, const char* owner, const char* table, const char** names);

/* ---- Text in the connection's dialect. These answer null on failure, with the SQL code set. ---- */

/* A date, a time or a datetime, by the parts that the value has. */
const char* VM_API vmDbLiteral(VmDbStatement* statement, const VmDateTime* value);
/* A complete literal, with its quotes. */
const char* VM_API vmDbStringLiteral(VmDbStatement* statement, const char* text);
/* A literal, in plain ASCII, of a text in UTF-8 that the code page need not hold; null, with the SQL code set, where
   the text is not UTF-8 or the connection's dialect has no way to write one (any database but SQLite and
   PostgreSQL). */
const char* VM_API vmDbExactLiteral(VmDbStatement* statement, const char* utf8);
/* Whether the database ends every literal and comment of the text where <kfvm/sql.h> reads it to end, so that what
   was put between them stays outside them. PostgreSQL nests comments: a block comment that holds the opening of
   another is VM_DB_ERROR, with an error text that names the comment. Only where PostgreSQL with
   standard_conforming_strings off would end a literal, a name or a comment elsewhere than with it on is the session
   asked how it is set; if it is off, or the session does not say, the answer is VM_DB_ERROR, with an error text that
   names the literal. */
int VM_API vmDbCheckLiterals(VmDbStatement* statement, const char* sql);
/* Whether what is put after the select's last token, as criteria and a sort may be, is read after it. Comments at the
   end are passed over, since a clause goes before them (vmDbWherePosition, vmDbOrderPosition). A text that ends
   inside a literal or a quoted name that is not closed, as <kfvm/sql.h> reads it, is VM_DB_ERROR, with an error text
   that names it. */
int VM_API vmDbCheckEnd(VmDbStatement* statement, const char* sql);
/* The name with quotes around each of its dotted parts that needs them. */
const char* VM_API vmDbQualifyName(VmDbStatement* statement, const char* name);
/* The SELECT that a KFSELECT description stands for. */
const char* VM_API vmKfSelectToSql(VmDbStatement* statement, const char* description);

#ifdef __cplusplus
}
#endif
