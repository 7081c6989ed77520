#pragma once

#include <ibase.h>

#include <QString>

// The Firebird client library, loaded with dlopen by file name once per process and kept
// loaded until the process ends. Each entry point is bound when the library is loaded, so a
// library that lacks one fails at once instead of at first use.
class FbClientLibrary
{
public:
    // Throws EIBClientError when the file cannot be loaded, EOSError when an entry point is
    // missing.
    static const FbClientLibrary &load(const QString &fileName);
    // Stops every loaded library's threads (engine, network, its own shutdown thread), once
    // every connection has been let go: the process's exit handlers must not run beside them.
    static void shutDownLoaded();

#define KADRUMEL_FB_ENTRY_POINTS(X)                                                          \
    X(isc_attach_database)                                                                   \
    X(isc_detach_database)                                                                   \
    X(isc_drop_database)                                                                     \
    X(isc_start_multiple)                                                                    \
    X(isc_commit_transaction)                                                                \
    X(isc_rollback_transaction)                                                              \
    X(isc_dsql_allocate_statement)                                                           \
    X(isc_dsql_prepare)                                                                      \
    X(isc_dsql_describe)                                                                     \
    X(isc_dsql_describe_bind)                                                                \
    X(isc_dsql_execute)                                                                      \
    X(isc_dsql_execute_immediate)                                                            \
    X(isc_dsql_fetch)                                                                        \
    X(isc_dsql_free_statement)                                                               \
    X(isc_create_blob2)                                                                      \
    X(isc_put_segment)                                                                       \
    X(isc_close_blob)                                                                        \
    X(isc_cancel_blob)                                                                       \
    X(fb_interpret)                                                                          \
    X(fb_shutdown)

#define KADRUMEL_FB_DECLARE(name) decltype(&::name) name = nullptr;
    KADRUMEL_FB_ENTRY_POINTS(KADRUMEL_FB_DECLARE)
#undef KADRUMEL_FB_DECLARE

    // The embedded engine's lock folder, fixed before the library was loaded.
    QString lockFolder;

    // Throws EIBInterBaseError with the library's own text when the status holds an error.
    void check(const ISC_STATUS *status) const;
    QString errorText(const ISC_STATUS *status) const;

private:
    FbClientLibrary() = default;
};
