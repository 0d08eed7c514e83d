// Singleton base for a component type T: the first instance created becomes the one
// Instance, survives scene loads and gets OnAwake once; later copies (a reloaded
// scene brings its own) destroy their objects.
#pragma once
#include "engine/core/engine.h"
#include "engine/scene/component.h"

namespace inkway {

template <class T>
class Singleton : public ink::Component {
public:
    using Super = ink::Component;
    static T* Instance() { return _instance.get(); }
    virtual void OnAwake() {}

    void Awake() override {
        if (!_instance) {
            _instance = static_cast<T*>(this);
            engine().DontDestroyOnLoad(&object());
            _enabled = true;
            OnAwake();
        } else if (_instance.get() != this) {
            engine().Destroy(&object());
        }
    }

protected:
    static inline ink::Weak<T> _instance;
    bool _enabled = false;
};

}  // namespace inkway
