/* Finding the parts of an SQL text. Each reads the text as the database of the statement reads it (PostgreSQL's and
   SQLite's lexers; elsewhere the standard's literals and names, with the driver's quote); with no statement, or one
   that is not connected, as the standard does. Literals, quoted names and comments are skipped, and any text is safe
   to pass. */
#pragma once

#include <kfvm/base.h>
#include <kfvm/database.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A part of the text that was passed; the length is 0 for none. */
typedef struct VmSqlSpan {
    size_t start;
    size_t length;
} VmSqlSpan;

enum { VM_SQL_OUTERMOST = 0, VM_SQL_ANY_DEPTH = 1 };

/* Answers how often the keyword occurs, and where it first does. It may be several words: "order by". */
size_t VM_API vmSqlHasKeyword(VmDbStatement* statement, const char* sql, const char* keyword, int depth,
                              VmSqlSpan* first);

/* Where the WHERE clause of a select ends or would stand, and the same for ORDER BY; 0 for the end of the text. */
size_t VM_API vmDbWherePosition(VmDbStatement* statement, const char* sql);
size_t VM_API vmDbOrderPosition(VmDbStatement* statement, const char* sql);

/* The expression of a result column, counted from 1, without its alias. None at or after a "*". */
VmSqlSpan VM_API vmDbColumnExpression(VmDbStatement* statement, const char* sql, size_t column);

/* The parts are as written, quotes included. A subselect or a function in the FROM clause has no name. */
typedef struct VmSqlTable {
    VmSqlSpan owner;
    VmSqlSpan name;
    VmSqlSpan alias;
} VmSqlTable;

/* Answers how many tables the select reads, and fills in as many as there is room for. */
size_t VM_API vmDbSelectTables(VmDbStatement* statement, const char* sql, VmSqlTable* tables, size_t capacity);

/* Answers how many ":name" references of retrieval arguments (and ":#number" references of columns by their number)
   the text holds outside its literals, names and comments, and fills in as many as there is room for, each from its
   colon to the end of its name. With no statement, only those that are references on every database are counted. */
size_t VM_API vmSqlArguments(VmDbStatement* statement, const char* sql, VmSqlSpan* references, size_t capacity);

/* Turns line breaks into blanks, except inside literals and names, where one ends a comment and where one joins two
   literals into one. */
void VM_API vmSqlJoinLines(VmDbStatement* statement, char* sql);

#ifdef __cplusplus
}
#endif
