#pragma once

// The topics a reminder can be about, in the order of their message lists.
enum class NotificationCategory {
    general,
    finance,
    documentSearch,
    projectManagement,
    salesCrm,
    executivePrompts,
};
