/*
 * Turns blockSignals on, then off; the object must outlive this guard.
 */
#include "XSignalBlocker.h"

#include <QObject>

XSignalBlocker::XSignalBlocker(QObject* object) : m_object(object)
{
    if (m_object)
        m_object->blockSignals(true);
}

XSignalBlocker::~XSignalBlocker()
{
    if (m_object)
        m_object->blockSignals(false);
}
