// The panel runtime's page object for a panel page that a web browser shows: window.__adobe_cep__ with
// addEventListener, removeEventListener and dispatchEvent, carried over the browser bridge's socket. The bridge
// serves it into every page before the page's own scripts.
// A listener receives the event as the runtime keeps it: {type, scope, appId, extensionId, data}, texts or null.
(function () {
    'use strict';
    if (window.__adobe_cep__) {
        return;
    }
    // The page's path is "/<token>/<page>": the socket's path starts with the same token.
    var sSteps = window.location.pathname.split('/');
    var sSocket = new WebSocket('ws://' + window.location.host + '/' + sSteps[1] + '/.bridge/socket?page=' +
        encodeURIComponent(decodeURIComponent('/' + sSteps.slice(2).join('/'))));
    var sWaiting = []; // messages written before the socket opened, in order
    var sListeners = {}; // event type to listener functions, in registration order
    var kScopes = { GLOBAL: 0, APPLICATION: 1 };

    function send(pMessage) {
        var tText = JSON.stringify(pMessage);
        if (sSocket.readyState === WebSocket.OPEN) {
            sSocket.send(tText);
        } else if (sSocket.readyState === WebSocket.CONNECTING) {
            sWaiting.push(tText);
        }
    }

    function text(pValue) {
        if (pValue === undefined || pValue === null) {
            return null;
        }
        return typeof pValue === 'object' ? JSON.stringify(pValue) : String(pValue);
    }

    function scope(pScope) {
        if (typeof pScope === 'number') {
            return pScope;
        }
        return Object.prototype.hasOwnProperty.call(kScopes, pScope) ? kScopes[pScope] : kScopes.APPLICATION;
    }

    sSocket.addEventListener('open', function () {
        sWaiting.forEach(function (pText) { sSocket.send(pText); });
        sWaiting = [];
    });
    sSocket.addEventListener('close', function () {
        console.warn('The connection to the host is closed.');
    });
    sSocket.addEventListener('message', function (pMessage) {
        var tMessage;
        try {
            tMessage = JSON.parse(pMessage.data);
        } catch (pError) {
            return;
        }
        if (!tMessage || tMessage.op !== 'event' || !tMessage.event) {
            return;
        }
        var tEvent = tMessage.event;
        (sListeners[tEvent.type] || []).slice().forEach(function (pListener) {
            try {
                pListener({ type: tEvent.type, scope: tEvent.scope, appId: tEvent.appId,
                    extensionId: tEvent.extensionId, data: tEvent.data });
            } catch (pError) {
                console.error(pError);
            }
        });
    });

    window.__adobe_cep__ = {
        addEventListener: function (pType, pListener) {
            var tListeners = sListeners[pType] || (sListeners[pType] = []);
            if (tListeners.indexOf(pListener) >= 0) {
                return;
            }
            tListeners.push(pListener);
            if (tListeners.length === 1) {
                send({ op: 'listen', type: String(pType) });
            }
        },
        removeEventListener: function (pType, pListener) {
            var tListeners = sListeners[pType] || [];
            var tAt = tListeners.indexOf(pListener);
            if (tAt < 0) {
                return;
            }
            tListeners.splice(tAt, 1);
            if (tListeners.length === 0) {
                delete sListeners[pType];
                send({ op: 'unlisten', type: String(pType) });
            }
        },
        // The event's extension ID may be written extensionId or extensionID.
        dispatchEvent: function (pEvent) {
            send({ op: 'dispatch', event: {
                type: text(pEvent.type),
                scope: scope(pEvent.scope),
                appId: text(pEvent.appId),
                extensionId: text(pEvent.extensionId !== undefined ? pEvent.extensionId : pEvent.extensionID),
                data: text(pEvent.data)
            } });
        }
    };
}());
