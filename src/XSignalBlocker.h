#pragma once
// Blocks an object's signals while it lives. Its end always unblocks them,
// also when they were blocked before it began (so an inner guard on the
// same object unblocks it early); a null object is left alone.

class QObject;

class XSignalBlocker
{
public:
    explicit XSignalBlocker(QObject* object);
    ~XSignalBlocker();
    XSignalBlocker(const XSignalBlocker&) = delete;
    XSignalBlocker& operator=(const XSignalBlocker&) = delete;

private:
    QObject* m_object;
};
