#pragma once

#include <ibase.h>

#include <QByteArrayView>

class FbClientLibrary;

// Writes UTF-8 text into a new text blob of the transaction, for a parameter too long to go
// as a character value; the blob's id is what the statement is given.
ISC_QUAD writeTextBlob(const FbClientLibrary &library, isc_db_handle *database, isc_tr_handle *transaction,
                       QByteArrayView utf8);
