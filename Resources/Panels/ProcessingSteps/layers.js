// The layer panel: the document's layers with their processing steps (group, type, colorant), the preflight
// with the overall and per-layer severity, and for a selected layer its alerts with their fixes and selectors
// and the fixes the plug-in offers for the layer itself.
// Step changes and the panel's actions go to the layer window, which pushes its new model; the fixes and
// selectors change the document without a push, so the model is read again after them. A layer's entry is
// kept from model to model and updated in place, so that the keyboard stays on the control it is on.
(function () {
    'use strict';

    var Panel = window.NimbrelPanel;
    var element = Panel.element;

    var sPanel = null;
    var sDetails = null; // the alerts and fixes of the selected layer, shown in its entry
    var sSelected = null; // the layer whose alerts are shown
    var sDetailsRequest = 0; // an answer for an older selection or model is dropped
    var sFocusAfterFix = null; // where the keyboard goes when a fix or selector button has gone
    var sEntries = new Map(); // layer name to its entry in the list: {item, update(layer)}
    var sFixingAll = false; // from a click on "Fix all" until the model is read again after it
    var sStaleReport = null; // the report ID that the plug-in no longer knew when the alerts were read
    var kStaleTypes = ['Action not found', 'Selector not found', 'Report not found'];
    var kReportChanged = 'The preflight report has changed since it was shown. It is shown again as it is now.';
    var kReportGone = 'The document has changed since this was shown. The layers are shown again as they are ' +
        'now, without a preflight report: run the preflight to see their alerts.';

    function stepOf(pLayer) {
        var tStep = pLayer.processingSteps || {};
        return { group: tStep.group || '', type: tStep.type || '', colorant: tStep.colorant || '' };
    }

    function documentID() {
        return sPanel.model.documentID;
    }

    function layers() {
        return Array.isArray(sPanel.model.layers) ? sPanel.model.layers : [];
    }

    // Reads what the choosers of the new model's layers need, then shows the model.
    function onModel(pModel) {
        if (!pModel.document || !pModel.document.valid) {
            render();
            return;
        }
        sPanel.readChoices(layers().map(stepOf), documentID(), render);
    }

    // ---- Showing the model

    function render() {
        var tModel = sPanel.model;
        var tValid = Boolean(tModel && tModel.document && tModel.document.valid);
        document.getElementById('document').hidden = !tValid;
        if (!tValid) {
            sPanel.setStatus('No document is open.');
            return;
        }
        var tPreflight = tModel.preflight;
        var tSeverity = document.getElementById('severity');
        tSeverity.textContent = '';
        if (tPreflight) {
            tSeverity.appendChild(Panel.severityBadge(tPreflight.severity));
        }
        var tFixAll = document.getElementById('fix-all');
        var tActive = document.activeElement;
        var tFixAllHasKeyboard = tActive === tFixAll || (sFixingAll && (!tActive || tActive === document.body));
        tFixAll.disabled = !tPreflight || tPreflight.severity === 'Ok';
        if (tFixAll.disabled && tFixAllHasKeyboard) {
            // Nothing left to fix: the keyboard goes on to the preflight that checks the fixed document.
            sFixingAll = false;
            document.getElementById('preflight').focus();
        }

        var tFocus = focusedControl();
        var tList = document.getElementById('layers');
        // Where the layer with the keyboard was, for a neighbour to take it when that layer is renamed or gone.
        var tFocusAt = tFocus && sEntries.has(tFocus.layerName) ?
            Array.prototype.indexOf.call(tList.children, sEntries.get(tFocus.layerName).item) : -1;
        // A layer renamed or deleted takes its entry along: its alerts close.
        if (!layers().some(function (pLayer) { return pLayer.name === sSelected; })) {
            sSelected = null;
        }
        // The entries in the model's order: kept ones are moved only where they are out of place.
        var tNames = new Set();
        layers().forEach(function (pLayer, pIndex) {
            tNames.add(pLayer.name);
            var tEntry = sEntries.get(pLayer.name);
            if (!tEntry) {
                tEntry = layerEntry(pLayer.name);
                sEntries.set(pLayer.name, tEntry);
            }
            tEntry.update(pLayer);
            var tAt = tList.children[pIndex];
            if (tAt !== tEntry.item) {
                tList.insertBefore(tEntry.item, tAt || null);
            }
        });
        // The selected layer's alerts and fixes are shown in its own entry; moved there before the entries of
        // layers that are gone are removed, so that they do not take the alerts with them.
        var tHolder = sSelected === null ? document.getElementById('document') : sEntries.get(sSelected).item;
        if (sDetails.parentNode !== tHolder) {
            tHolder.appendChild(sDetails);
        }
        sEntries.forEach(function (pEntry, pName) {
            if (!tNames.has(pName)) {
                pEntry.item.remove();
                sEntries.delete(pName);
            }
        });
        restoreFocus(tFocus, tFocusAt);
        renderDetails();
    }

    // A labelled chooser of a layer's step; its accessible name says the layer ("Die line: group").
    function chooser(pLabel, pRole, pLayerName) {
        var tLabel = element('label', null, pLabel);
        var tSelect = element('select');
        tSelect.dataset.role = pRole;
        tSelect.layerName = pLayerName;
        tSelect.setAttribute('aria-label', pLayerName + ': ' + pLabel.toLowerCase());
        tLabel.appendChild(tSelect);
        return tSelect;
    }

    function modelLayer(pName) {
        return layers().filter(function (pLayer) { return pLayer.name === pName; })[0] || null;
    }

    // The entry of one layer: its name, which opens its alerts and fixes, its severity in the last preflight
    // ("Ok" for a layer that passed it) and the choosers of its step. update(layer) shows a model's layer.
    function layerEntry(pName) {
        var tItem = element('li', 'layer');
        var tHead = element('div', 'layer-head');
        var tName = element('button', 'name', pName);
        tName.type = 'button';
        tName.dataset.role = 'name';
        tName.layerName = pName;
        tName.setAttribute('aria-controls', 'details');
        tName.title = 'Show the alerts and fixes of this layer';
        tName.addEventListener('click', function () {
            sSelected = sSelected === pName ? null : pName;
            render();
        });
        tHead.appendChild(tName);
        var tBadge = null;
        tItem.appendChild(tHead);

        var tFields = element('div', 'fields');
        var tGroup = chooser('Group', 'group', pName);
        tFields.appendChild(tGroup.parentNode);
        tGroup.addEventListener('change', function () {
            change('setProcessingStepsGroup', { layerName: pName, group: tGroup.value });
        });
        var tType = chooser('Type', 'type', pName);
        tFields.appendChild(tType.parentNode);
        tType.addEventListener('change', function () {
            change('setProcessingStepsType', { layerName: pName, type: tType.value });
        });
        var tColorant = chooser('Colorant', 'colorant', pName);
        tColorant.addEventListener('change', function () {
            change('setProcessingStepsColorant', { layerName: pName, colorant: tColorant.value });
        });
        tItem.appendChild(tFields);

        function update(pLayer) {
            var tStep = stepOf(pLayer);
            var tSelected = pName === sSelected;
            tItem.className = tSelected ? 'layer selected' : 'layer';
            tName.setAttribute('aria-expanded', String(tSelected));

            var tSeverity = pLayer.preflight ? pLayer.preflight.severity : (sPanel.model.preflight ? 'Ok' : null);
            if (!tBadge || tBadge.textContent !== tSeverity) {
                if (tBadge) {
                    tBadge.remove();
                }
                tBadge = tSeverity === null ? null : Panel.severityBadge(tSeverity);
                if (tBadge) {
                    tHead.appendChild(tBadge);
                }
            }

            Panel.fillChooser(tGroup, sPanel.groupChoices(), tStep.group);
            var tTypes = sPanel.typeChoices(tStep.group);
            if (Panel.fillChooser(tType, tTypes, tStep.type)) {
                // Nothing to choose: no group, or a group whose only type is the layer's.
                tType.disabled = tStep.group === '' || tTypes.length === 0 ||
                    (tTypes.length === 1 && tTypes[0][0] === tStep.type);
            }
            // A colorant only for a step whose definition has one, or for a layer that has one already.
            var tTakesColorant = sPanel.takesColorant(tStep.group, tStep.type);
            if (tTakesColorant || tStep.colorant !== '') {
                if (!tColorant.parentNode.parentNode) {
                    tFields.appendChild(tColorant.parentNode);
                }
                if (Panel.fillChooser(tColorant, sPanel.colorantChoices(tStep.group, tStep.type), tStep.colorant)) {
                    tColorant.disabled = !tTakesColorant;
                }
            } else if (tColorant.parentNode.parentNode) {
                tColorant.parentNode.remove();
            }
        }

        // A chooser left alone while it had the keyboard shows the model again when it loses it.
        [tGroup, tType, tColorant].forEach(function (pSelect) {
            pSelect.addEventListener('blur', function () {
                var tLayer = modelLayer(pName);
                if (tLayer && sEntries.get(pName) === tEntry) {
                    update(tLayer);
                }
            });
        });
        var tEntry = { item: tItem, update: update };
        return tEntry;
    }

    // The window pushes the changed model; a refused change shows the model as it was. A change for a layer
    // that the window no longer has succeeds with a message: the list is read again.
    function change(pChange, pParameters) {
        sPanel.changeModel(pChange, pParameters).done(function (pResult) {
            if (pResult && Array.isArray(pResult.messages) && pResult.messages.length > 0) {
                readModel();
            }
        }).fail(render);
    }

    // The layers' controls are made anew for every model: the keyboard stays on the same control.
    function focusedControl() {
        var tActive = document.activeElement;
        if (!tActive || !tActive.dataset || tActive.layerName === undefined) {
            return null;
        }
        return { layerName: tActive.layerName, role: tActive.dataset.role };
    }

    // `pAt`: the place in the list of the layer that had the keyboard before the model changed. When that layer
    // is gone (renamed or deleted), the keyboard goes to the same control of the layer now in its place (the
    // renamed layer itself, or the next one), to that layer's name when it lacks the control, or to the list.
    function restoreFocus(pFocus, pAt) {
        if (!pFocus) {
            pFocus = sFocusAfterFix;
            pAt = -1;
        }
        sFocusAfterFix = null;
        if (!pFocus) {
            return;
        }
        var tList = document.getElementById('layers');
        var tControls = tList.querySelectorAll('[data-role]');
        for (var tIndex = 0; tIndex < tControls.length; ++tIndex) {
            if (tControls[tIndex].layerName === pFocus.layerName && tControls[tIndex].dataset.role === pFocus.role) {
                tControls[tIndex].focus();
                return;
            }
        }
        var tActive = document.activeElement;
        if (pAt === undefined || pAt < 0 || (tActive && tActive !== document.body)) {
            return; // the layer is still there, or the keyboard went elsewhere
        }
        var tNeighbour = tList.children[Math.min(pAt, tList.children.length - 1)];
        if (!tNeighbour) {
            tList.focus();
            return;
        }
        var tControl = tNeighbour.querySelector('[data-role="' + pFocus.role + '"]');
        (tControl && !tControl.disabled ? tControl : tNeighbour.querySelector('[data-role="name"]')).focus();
    }

    // ---- The selected layer: its alerts, their fixes and selectors, and the fixes for the layer

    function renderDetails() {
        var tRequest = ++sDetailsRequest;
        // The answers for an earlier layer or model are not wanted, nor their failures (the layer may be gone).
        function outdated() {
            return tRequest !== sDetailsRequest;
        }
        var tAlerts = document.getElementById('alerts');
        var tOperations = document.getElementById('operations');
        tAlerts.textContent = '';
        tOperations.textContent = '';
        sDetails.hidden = sSelected === null;
        if (sSelected === null) {
            return;
        }
        var tLayerName = sSelected;
        var tStatus = document.getElementById('details-status');
        var tPreflight = sPanel.model.preflight;
        tStatus.textContent = tPreflight ? 'Reading the alerts…'
            : 'Run the preflight to see the alerts of this layer.';
        if (tPreflight && tPreflight.reportID === sStaleReport) {
            tStatus.textContent = 'The preflight report has changed: run the preflight again.';
        } else if (tPreflight) {
            reportCall(window.nimbrel.trevalis.layer.getAlertInfo({
                reportID: tPreflight.reportID, layerName: tLayerName
            }), tPreflight.reportID, outdated).done(function (pResult) {
                if (outdated()) {
                    return;
                }
                var tList = pResult.alerts || [];
                tStatus.textContent = tList.length === 0 ? 'No alerts.' : '';
                tList.forEach(function (pAlert) { tAlerts.appendChild(alertItem(pAlert)); });
            });
        }
        sPanel.call(window.nimbrel.processingSteps.layer.getOperationInfo({
            documentID: documentID(), layerName: tLayerName
        }), outdated).done(function (pResult) {
            if (outdated() || !(pResult.operations || []).length) {
                return;
            }
            tOperations.appendChild(element('span', null, 'Fixes for this layer:'));
            pResult.operations.forEach(function (pOperation) {
                tOperations.appendChild(button(pOperation.description, function () {
                    perform(pOperation.instanceID);
                }));
            });
        });
    }

    function button(pText, pClick) {
        var tButton = element('button', null, pText);
        tButton.type = 'button';
        tButton.addEventListener('click', function () {
            // The buttons of the alerts are made anew with the model: the keyboard goes back to the layer.
            sFocusAfterFix = { layerName: sSelected, role: 'name' };
            tButton.disabled = true;
            pClick();
        });
        return tButton;
    }

    function alertItem(pAlert) {
        var tItem = element('li', 'alert alert-' + String(pAlert.severity).replace(/[^A-Za-z]/g, ''));
        tItem.appendChild(Panel.severityBadge(pAlert.severity));
        tItem.appendChild(element('p', 'description', pAlert.description));
        var tButtons = element('div', 'toolbar');
        (pAlert.actions || []).forEach(function (pAction) {
            tButtons.appendChild(button(pAction.description, function () { perform(pAction.instanceID); }));
        });
        (pAlert.selectors || []).forEach(function (pSelector) {
            var tSelect = button(pSelector.description, function () {
                reportCall(window.nimbrel.trevalis.performSelector({
                    documentID: documentID(), selectorInstanceID: pSelector.instanceID
                })).always(readModel);
            });
            tSelect.title = 'Select the objects of this alert';
            tButtons.appendChild(tSelect);
        });
        tItem.appendChild(tButtons);
        return tItem;
    }

    function perform(pInstanceID) {
        reportCall(window.nimbrel.trevalis.performAction({ documentID: documentID(), actionInstanceID: pInstanceID }))
            .always(readModel);
    }

    function readModel() {
        return sPanel.readModel();
    }

    // A call on the report's alerts, fixes and selectors. When the plug-in no longer knows the one asked for
    // (the report was made again, fixed elsewhere, or dropped because its layers were renamed), the panel says
    // so in words, without the identifier, and reads the report again; a report that is still unknown then is
    // not asked for again (`pReportID`). A failure is not shown while `pOutdated()` answers true.
    function reportCall(pDeferred, pReportID, pOutdated) {
        return sPanel.call(pDeferred, function (pResult) {
            if (pOutdated && pOutdated()) {
                return true;
            }
            var tMessages = pResult && Array.isArray(pResult.messages) ? pResult.messages : [];
            var tStale = tMessages.length > 0 && tMessages.every(function (pMessage) {
                return pMessage && kStaleTypes.indexOf(pMessage.type) >= 0;
            });
            if (!tStale) {
                return false;
            }
            if (pReportID !== undefined) {
                sStaleReport = pReportID;
            }
            // The message says what the model read again shows: the report as it is now, or none. The keyboard
            // goes back from it to where it is now.
            var tSource = document.activeElement;
            readModel().always(function () {
                var tText = sPanel.model && sPanel.model.preflight ? kReportChanged : kReportGone;
                sPanel.showMessages([{ severity: 'warning', description: tText }], tSource);
            });
            return true;
        });
    }

    // ---- The panel's own buttons

    function start() {
        sPanel = new Panel.Panel({ extensionID: 'com.nimbrel.illustrator.sorvanta.processingsteps', onModel: onModel });
        sDetails = document.getElementById('details');
        document.getElementById('preflight').addEventListener('click', function () { sPanel.doAction('preflight'); });
        document.getElementById('standard-layer-names').addEventListener('click', function () {
            sPanel.doAction('setStandardLayerNames');
        });
        document.getElementById('standard-colorants').addEventListener('click', function () {
            sPanel.doAction('setStandardColorants');
        });
        document.getElementById('fix-all').addEventListener('click', function () {
            sFixingAll = true;
            reportCall(window.nimbrel.trevalis.performAllActions({ documentID: documentID() })).always(function () {
                readModel().always(function () { sFixingAll = false; });
            });
        });
        sPanel.start();
    }

    start();
}());
