/*
 * Routes the action's own triggered signal to the stored handler, passing sender(), which is null
 * when no signal made the call.
 */
#include "XCommonAction.h"

XCommonAction::XCommonAction(Handler handler_, const QIcon& icon, const QString& text, QObject* parent)
    : QAction(icon, text, parent), handler(std::move(handler_))
{
    connect(this, &QAction::triggered, this, &XCommonAction::onClick);
}

XCommonAction::~XCommonAction() = default;

void XCommonAction::onClick(bool)
{
    handler(sender());
}
