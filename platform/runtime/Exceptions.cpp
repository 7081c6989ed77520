/*
 * Rethrows the stored error to sort it by type, so the pointer must not be null.
 */
#include "platform/runtime/Exceptions.h"

QString exceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &exception) {
        // Caught before its base std::exception, which keeps the text unconverted.
        return exception.message();
    } catch (const std::exception &exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
        return QString();
    }
}
