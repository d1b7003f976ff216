package com.kidsdoctor.game;

import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** The test's app: records the library's messages and log lines; may refuse one message. */
final class Recorder implements NativeBridge.Listener {
    /** One message; params null for "none". paramsClass is what the library handed over. */
    record Message(String name, Map<String, String> params, Class<?> paramsClass) {
        @Override
        public String toString() {
            return name + (params == null ? " (none)" : " " + params);
        }
    }

    final List<Message> messages = Collections.synchronizedList(new ArrayList<>());
    final List<String> logs = Collections.synchronizedList(new ArrayList<>());
    volatile String throwOn;
    // Runs inside onMessage, as an app's handler would, after the message is recorded.
    volatile java.util.function.Consumer<String> whileHandling;

    @Override
    public void onMessage(String name, Map<String, String> params) {
        messages.add(new Message(name, params == null ? null : new HashMap<>(params),
                params == null ? null : params.getClass()));
        java.util.function.Consumer<String> hook = whileHandling;
        if (hook != null) hook.accept(name);
        if (name.equals(throwOn)) throw new IllegalStateException("the app refuses " + name);
    }

    @Override
    public void onLog(String line) {
        logs.add(line);
    }

    List<Message> named(String name) {
        synchronized (messages) {
            return messages.stream().filter(m -> m.name().equals(name)).toList();
        }
    }

    List<String> names() {
        synchronized (messages) {
            return messages.stream().map(Message::name).toList();
        }
    }

    long logCount(String part) {
        synchronized (logs) {
            return logs.stream().filter(l -> l.contains(part)).count();
        }
    }

    void clear() {
        messages.clear();
        logs.clear();
    }
}
