#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <list>
#include <utility>

// A cache by text key that holds at most `limit` bytes (as `sizeOf` counts them, key included):
// the entries used least recently go first. An entry larger than the whole limit is not kept.
template <typename Value> class ByteLru {
public:
    using SizeOf = std::function<qsizetype(const Value&)>;

    ByteLru(qsizetype limit, SizeOf sizeOf)
        : m_limit(limit)
        , m_sizeOf(std::move(sizeOf)) {}

    // The entry, marked as used now; nullptr when absent.
    const Value* find(const QString& key) {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, *it);
        return &(*it)->value;
    }
    bool contains(const QString& key) const { return m_index.contains(key); }

    void insert(const QString& key, Value value) {
        remove(key);
        const qsizetype bytes = key.size() * qsizetype(sizeof(QChar)) + m_sizeOf(value);
        if (bytes > m_limit)
            return;
        m_entries.push_front({key, std::move(value), bytes});
        m_index.insert(key, m_entries.begin());
        m_bytes += bytes;
        trim();
    }
    void remove(const QString& key) {
        const auto it = m_index.find(key);
        if (it == m_index.end())
            return;
        m_bytes -= (*it)->bytes;
        m_entries.erase(*it);
        m_index.erase(it);
    }
    void setLimit(qsizetype limit) {
        m_limit = limit;
        trim();
    }
    qsizetype limit() const { return m_limit; }
    qsizetype bytes() const { return m_bytes; }
    qsizetype size() const { return m_index.size(); }

private:
    struct Entry {
        QString key;
        Value value;
        qsizetype bytes;
    };

    void trim() {
        while (m_bytes > m_limit && !m_entries.empty()) {
            m_bytes -= m_entries.back().bytes;
            m_index.remove(m_entries.back().key);
            m_entries.pop_back();
        }
    }

    qsizetype m_limit;
    SizeOf m_sizeOf;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, typename std::list<Entry>::iterator> m_index;
    qsizetype m_bytes = 0;
};
