#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The exception classes of the class library and the database components. The program
// shows their class names (the start-up failure box), so each class knows its own.
class Exception : public std::exception
{
public:
    // Remembers where it was raised: the start-up failure box names that address.
    explicit Exception(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_address(__builtin_return_address(0))
    {
    }
    ~Exception() override = default;

    const QString &message() const noexcept { return m_message; }
    virtual const char *className() const noexcept { return "Exception"; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    const void *address() const noexcept { return m_address; }

private:
    QString m_message;
    QByteArray m_utf8;
    const void *m_address;
};

#define KADRUMEL_EXCEPTION_CLASS(Name, Base)                                   \
    class Name : public Base                                                  \
    {                                                                         \
    public:                                                                   \
        using Base::Base;                                                     \
        const char *className() const noexcept override { return #Name; }     \
    };

KADRUMEL_EXCEPTION_CLASS(EInvalidOperation, Exception)
KADRUMEL_EXCEPTION_CLASS(EStringListError, Exception)
KADRUMEL_EXCEPTION_CLASS(EStreamError, Exception)
KADRUMEL_EXCEPTION_CLASS(EFileStreamError, EStreamError)
KADRUMEL_EXCEPTION_CLASS(EFOpenError, EFileStreamError)
KADRUMEL_EXCEPTION_CLASS(EOSError, Exception)
KADRUMEL_EXCEPTION_CLASS(EDatabaseError, Exception)
KADRUMEL_EXCEPTION_CLASS(EIBError, EDatabaseError)
KADRUMEL_EXCEPTION_CLASS(EIBClientError, EIBError)
KADRUMEL_EXCEPTION_CLASS(EIBInterBaseError, EIBError)

#undef KADRUMEL_EXCEPTION_CLASS

// The silent exception: the default error box drops it.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    using Exception::Exception;
    const char *className() const noexcept override { return "EAbort"; }
};

// The text of whatever was thrown: an exception's message, empty for an object of no known class.
QString exceptionMessage(std::exception_ptr error);
