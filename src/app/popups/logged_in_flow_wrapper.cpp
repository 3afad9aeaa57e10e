/*
 * Puts the given page into the frame at construction; a null page leaves the frame empty.
 */
#include "app/popups/logged_in_flow_wrapper.h"

LoggedInFlowWrapper::LoggedInFlowWrapper(QWidget* content, QWidget* parent)
    : ContentFrame(parent) {
    if (content)
        replaceContent(content);
}
