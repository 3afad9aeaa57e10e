#pragma once

class QWidget;

// The widget an in-window popup of the widget (a drop-down's list) opens on: the dialog layer
// the widget lies on, else its window.
QWidget* popupHostOf(QWidget* widget);
