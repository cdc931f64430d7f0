#pragma once
// Containers that the field-by-name JSON mapping can write: dictionaries as two parallel arrays,
// two-dimensional arrays as a row-major array with its size, and lists as the one member of an
// object (so that a list can be the root of a text).
//
// Each container turns its working form into plain fields when it is written and rebuilds the
// working form when it is read:
//   SerializableDictionary<K, V>  {"keys": [...], "values": [...]}  is itself the dictionary
//   Serialization<K, V>           {"keys": [...], "values": [...]}  dictionary in `target`
//   SerializableArray<T>          {"row": r, "col": c, "values": [...]}  matrix in `array`
//   SerializationArray<T>         {"row": r, "col": c, "values": [...]}  matrix in `target`
//   SerializableList<T>           {"data": [...]}
//   Serialization<T>              {"target": [...]}
//
// Stored data is outside input. A dictionary is rebuilt from the pairs up to the shorter of its
// two arrays; a key stored twice keeps its last value, with one error line. A matrix whose
// stored size does not match its cells or its target is read as far as both reach, with one
// error line, and keeps the target's size. Members absent from a text keep what the container
// held; a member of the wrong kind is a failure of the reader.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "framework/tools/logging/GameDebug.h"

// Base of the containers: marks a class that writes and reads its own JSON form through
// WriteJson and ReadJson (see the serializer at the end of this file).
class SerializedContainer {
protected:
    SerializedContainer() = default;

    template <class T>
    static void ReadMember(const engine::Json& json, const char* name, T& out) {
        if (!json.is_object()) return;
        auto it = json.find(name);
        if (it != json.end()) it->get_to(out);
    }
};

// A row-major matrix with its size, indexed as (row, col). Out-of-range indexes throw.
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int rows, int cols)
        : m_rows(rows > 0 && cols > 0 ? rows : 0),
          m_cols(rows > 0 && cols > 0 ? cols : 0),
          m_cells(std::size_t(m_rows) * std::size_t(m_cols)) {}

    int GetLength(int dimension) const { return dimension == 0 ? m_rows : m_cols; }
    bool Empty() const { return m_cells.empty(); }

    typename std::vector<T>::reference operator()(int row, int col) { return m_cells[Index(row, col)]; }
    typename std::vector<T>::const_reference operator()(int row, int col) const {
        return m_cells[Index(row, col)];
    }

private:
    std::size_t Index(int row, int col) const {
        if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
            throw std::out_of_range("Array2D: cell [" + std::to_string(row) + ", " + std::to_string(col) +
                                    "] is outside " + std::to_string(m_rows) + " x " +
                                    std::to_string(m_cols));
        return std::size_t(col) + std::size_t(row) * std::size_t(m_cols);
    }

    int m_rows = 0;
    int m_cols = 0;
    std::vector<T> m_cells;
};

namespace serialized_detail {

// Fills a map from two parallel arrays, up to the shorter one; a repeated key keeps the later
// value and is reported once per repetition.
template <class Map, class K, class V>
void FillPairs(Map& map, const std::vector<K>& keys, const std::vector<V>& values, const char* what) {
    const std::size_t n = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto [it, added] = map.insert_or_assign(keys[i], values[i]);
        if (!added) {
            GameDebug::LogError(what, "stored key " + engine::Json(keys[i]).dump() +
                                          " appears again at index " + std::to_string(i) +
                                          "; the later value is kept");
        }
    }
}

template <class T>
std::vector<T> RowMajor(const Array2D<T>& matrix, int row, int col) {
    std::vector<T> values;
    if (row <= 0 || col <= 0) return values;
    values.resize(std::size_t(row) * std::size_t(col));
    const int rows = std::min(row, matrix.GetLength(0));
    const int cols = std::min(col, matrix.GetLength(1));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            values[std::size_t(j) + std::size_t(i) * std::size_t(col)] = matrix(i, j);
    return values;
}

// Rebuilds a matrix from stored row, col and values. With `create`, an empty matrix is first
// made row x col, but only when the values cover every cell (the stored size is outside input
// and must not decide an allocation alone). A mismatch is read as far as it goes and reported;
// row and col then take the matrix's own size.
template <class T>
void FromRowMajor(Array2D<T>& matrix, int& row, int& col, const std::vector<T>& values, bool create,
                  const char* what) {
    if (row <= 0 || col <= 0) return;
    const std::int64_t cells = std::int64_t(row) * std::int64_t(col);
    if (matrix.Empty() && create) {
        if (cells <= std::int64_t(values.size())) {
            matrix = Array2D<T>(row, col);
        } else {
            GameDebug::LogError(what, "stored size " + std::to_string(row) + " x " + std::to_string(col) +
                                          " has only " + std::to_string(values.size()) +
                                          " values; the matrix is left empty");
            row = col = 0;
            return;
        }
    }
    const bool fits =
        matrix.GetLength(0) == row && matrix.GetLength(1) == col && cells <= std::int64_t(values.size());
    if (!fits) {
        GameDebug::LogError(
            what, "stored size " + std::to_string(row) + " x " + std::to_string(col) + " with " +
                      std::to_string(values.size()) + " values does not fit the matrix of " +
                      std::to_string(matrix.GetLength(0)) + " x " + std::to_string(matrix.GetLength(1)) +
                      "; only the cells both hold are read");
    }
    const int rows = std::min(row, matrix.GetLength(0));
    const int cols = std::min(col, matrix.GetLength(1));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const std::size_t index = std::size_t(j) + std::size_t(i) * std::size_t(col);
            if (index < values.size()) matrix(i, j) = values[index];
        }
    }
    row = matrix.GetLength(0);
    col = matrix.GetLength(1);
}

}  // namespace serialized_detail

// A dictionary that is itself the map; derive a named class from it to use it.
template <class K, class V>
class SerializableDictionary : public std::map<K, V>, public SerializedContainer {
public:
    std::vector<K> keys;
    std::vector<V> values;

    void WriteJson(engine::Json& json) const {
        std::vector<K> k;
        std::vector<V> v;
        k.reserve(this->size());
        v.reserve(this->size());
        for (const auto& [key, value] : *this) {
            k.push_back(key);
            v.push_back(value);
        }
        json = engine::Json::object();
        json["keys"] = std::move(k);
        json["values"] = std::move(v);
    }
    void ReadJson(const engine::Json& json) {
        ReadMember(json, "keys", keys);
        ReadMember(json, "values", values);
        this->clear();
        serialized_detail::FillPairs(static_cast<std::map<K, V>&>(*this), keys, values,
                                     "SerializableDictionary");
    }

protected:
    SerializableDictionary() = default;
};

// Serialization<K, V> keeps a dictionary in `target`; Serialization<T> a list in `target`.
template <class... T>
class Serialization;

template <class K, class V>
class Serialization<K, V> : public SerializedContainer {
public:
    std::vector<K> keys;
    std::vector<V> values;
    std::map<K, V> target;

    void WriteJson(engine::Json& json) const {
        std::vector<K> k;
        std::vector<V> v;
        k.reserve(target.size());
        v.reserve(target.size());
        for (const auto& [key, value] : target) {
            k.push_back(key);
            v.push_back(value);
        }
        json = engine::Json::object();
        json["keys"] = std::move(k);
        json["values"] = std::move(v);
    }
    void ReadJson(const engine::Json& json) {
        ReadMember(json, "keys", keys);
        ReadMember(json, "values", values);
        target.clear();
        serialized_detail::FillPairs(target, keys, values, "Serialization");
    }
};

template <class T>
class Serialization<T> : public SerializedContainer {
public:
    std::vector<T> target;

    void WriteJson(engine::Json& json) const {
        json = engine::Json::object();
        json["target"] = target;
    }
    void ReadJson(const engine::Json& json) { ReadMember(json, "target", target); }
};

// A matrix in `array`, made from the stored size when it is empty; derive a named class from it.
template <class T>
class SerializableArray : public SerializedContainer {
public:
    int row = 0;
    int col = 0;
    std::vector<T> values;
    Array2D<T> array;

    typename std::vector<T>::reference operator()(int r, int c) { return array(r, c); }
    typename std::vector<T>::const_reference operator()(int r, int c) const { return array(r, c); }

    void WriteJson(engine::Json& json) const {
        json = engine::Json::object();
        json["row"] = row;
        json["col"] = col;
        json["values"] = (row <= 0 || col <= 0) ? values : serialized_detail::RowMajor(array, row, col);
    }
    void ReadJson(const engine::Json& json) {
        ReadMember(json, "row", row);
        ReadMember(json, "col", col);
        ReadMember(json, "values", values);
        serialized_detail::FromRowMajor(array, row, col, values, true, "SerializableArray");
    }

protected:
    SerializableArray() = default;
    SerializableArray(int r, int c) : row(r), col(c), array(r, c) {}
};

// A matrix in `target`, made by the constructor. A default-made one (as the JSON mapping makes
// for a member it reads) takes its size from the stored row and col.
template <class T>
class SerializationArray : public SerializedContainer {
public:
    int row = 0;
    int col = 0;
    std::vector<T> values;
    Array2D<T> target;

    SerializationArray() = default;
    SerializationArray(int r, int c) : row(r), col(c), target(r, c) {}

    void WriteJson(engine::Json& json) const {
        json = engine::Json::object();
        json["row"] = row;
        json["col"] = col;
        json["values"] = (row <= 0 || col <= 0) ? values : serialized_detail::RowMajor(target, row, col);
    }
    void ReadJson(const engine::Json& json) {
        ReadMember(json, "row", row);
        ReadMember(json, "col", col);
        ReadMember(json, "values", values);
        serialized_detail::FromRowMajor(target, row, col, values, true, "SerializationArray");
    }
};

template <class T>
class SerializableList : public SerializedContainer {
public:
    std::vector<T> data;

    void WriteJson(engine::Json& json) const {
        json = engine::Json::object();
        json["data"] = data;
    }
    void ReadJson(const engine::Json& json) { ReadMember(json, "data", data); }
};

// The JSON mapping of every container (and of every class derived from one): the containers
// write and read themselves. A serializer is used rather than free to_json functions because a
// class derived from SerializableDictionary is also a std::map, which the library would
// otherwise write as a plain object.
namespace nlohmann {
template <class T>
struct adl_serializer<T, std::enable_if_t<std::is_base_of_v<SerializedContainer, T>>> {
    static void to_json(engine::Json& json, const T& value) { value.WriteJson(json); }
    static void from_json(const engine::Json& json, T& value) { value.ReadJson(json); }
};
}  // namespace nlohmann
