#pragma once
// A large record a node embeds but uses only sometimes: created on first use and kept at the
// same address for the owner's life.
#include <memory>

template <typename T> class LazyRecord {
public:
  LazyRecord() = default;
  // A copy holds a copy of the record, if there is one, at an address of its own.
  LazyRecord(const LazyRecord &other)
      : m_record(other.m_record ? std::make_unique<T>(*other.m_record) : nullptr) {}
  LazyRecord &operator=(const LazyRecord &other) {
    if (this != &other)
      Assign(other.Read());
    return *this;
  }

  // The record, created on the first call by its default constructor; the same address after.
  T *Get() {
    if (!m_record)
      m_record = std::make_unique<T>();
    return m_record.get();
  }
  // The reading form: the record, or a default-constructed one when none was created yet;
  // allocates nothing.
  const T &Read() const { return m_record ? *m_record : Empty(); }
  bool IsCreated() const { return m_record != nullptr; }
  // Gives an existing record its default value; creates nothing.
  void Reset() {
    if (m_record)
      *m_record = T();
  }
  void Assign(const T &value) { *Get() = value; }

private:
  static const T &Empty() {
    static const T empty;
    return empty;
  }

  std::unique_ptr<T> m_record;
};
