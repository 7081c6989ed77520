/*
 * Creates a temporary-storage blob, feeds it the text piece by piece and closes it; the id is
 * handed out only after the status of the close has been checked.
 */
#include "platform/database/TextBlob.h"

#include "platform/database/FbClientLibrary.h"

#include <algorithm>

namespace {

constexpr char kCharsetUtf8 = 4;
constexpr char kSubtypeText = 1;
// A segment's length is passed as an unsigned short, at most 65535, so longer text has to be
// split.
constexpr qsizetype kSegment = 32768;

} // namespace

ISC_QUAD writeTextBlob(const FbClientLibrary &library, isc_db_handle *database, isc_tr_handle *transaction,
                       QByteArrayView utf8)
{
    // Written and kept as UTF-8 text, so the engine converts it as it would a character value.
    const char parameters[] = {isc_bpb_version1,
                               isc_bpb_source_type, 1, kSubtypeText,
                               isc_bpb_source_interp, 1, kCharsetUtf8,
                               isc_bpb_target_type, 1, kSubtypeText,
                               isc_bpb_target_interp, 1, kCharsetUtf8,
                               isc_bpb_storage, 1, isc_bpb_storage_temp};
    ISC_STATUS_ARRAY status;
    ISC_QUAD id = {};
    isc_blob_handle blob = 0;
    library.isc_create_blob2(status, database, transaction, &blob, &id, short(sizeof parameters), parameters);
    library.check(status);
    // 70000 bytes go out as 32768, 32768 and 4464. Empty text writes no segment and leaves an
    // empty blob.
    for (qsizetype at = 0; at < utf8.size(); at += kSegment) {
        const qsizetype length = std::min(kSegment, utf8.size() - at);
        library.isc_put_segment(status, &blob, static_cast<unsigned short>(length), utf8.data() + at);
        if (status[0] == 1 && status[1] != 0) {
            // Cancelling gets its own status array, so the check below still reports the failed
            // write.
            ISC_STATUS_ARRAY ignored;
            library.isc_cancel_blob(ignored, &blob);
            library.check(status);
        }
    }
    library.isc_close_blob(status, &blob);
    library.check(status);
    return id;
}
