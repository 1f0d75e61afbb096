// The layer panel: the document's layers with their processing steps (group, type, colorant), the preflight
// with the overall and per-layer severity, and for a selected layer its alerts with their fixes and selectors
// and the fixes the plug-in offers for the layer itself.
// Step changes and the panel's actions go to the layer window, which pushes its new model; the fixes and
// selectors change the document without a push, so the model is read again after them.
(function () {
    'use strict';

    var Panel = window.NimbrelPanel;
    var element = Panel.element;

    var sPanel = null;
    var sSelected = null; // the layer whose alerts are shown
    var sDetailsRequest = 0; // an answer for an older selection or model is dropped
    var sFocusAfterFix = null; // where the keyboard goes when a fix or selector button has gone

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
        document.getElementById('fix-all').disabled = !tPreflight || tPreflight.severity === 'Ok';

        var tFocus = focusedControl();
        var tList = document.getElementById('layers');
        // The selected layer's alerts and fixes are shown in its own entry.
        var tDetails = document.getElementById('details');
        document.getElementById('document').appendChild(tDetails);
        tList.textContent = '';
        if (!layers().some(function (pLayer) { return pLayer.name === sSelected; })) {
            sSelected = null;
        }
        layers().forEach(function (pLayer) {
            var tItem = layerItem(pLayer);
            tList.appendChild(tItem);
            if (pLayer.name === sSelected) {
                tItem.appendChild(tDetails);
            }
        });
        restoreFocus(tFocus);
        renderDetails();
    }

    function chooser(pFields, pLabel, pRole, pLayerName) {
        var tLabel = element('label', null, pLabel);
        var tSelect = element('select');
        tSelect.dataset.role = pRole;
        tSelect.layerName = pLayerName;
        tLabel.appendChild(tSelect);
        pFields.appendChild(tLabel);
        return tSelect;
    }

    function layerItem(pLayer) {
        var tStep = stepOf(pLayer);
        var tSelected = pLayer.name === sSelected;
        var tItem = element('li', tSelected ? 'layer selected' : 'layer');

        var tHead = element('div', 'layer-head');
        var tName = element('button', 'name', pLayer.name);
        tName.type = 'button';
        tName.dataset.role = 'name';
        tName.layerName = pLayer.name;
        tName.setAttribute('aria-pressed', String(tSelected));
        tName.title = 'Show the alerts and fixes of this layer';
        tName.addEventListener('click', function () {
            sSelected = tSelected ? null : pLayer.name;
            render();
        });
        tHead.appendChild(tName);
        if (pLayer.preflight) {
            tHead.appendChild(Panel.severityBadge(pLayer.preflight.severity));
        }
        tItem.appendChild(tHead);

        var tFields = element('div', 'fields');
        var tGroup = chooser(tFields, 'Group', 'group', pLayer.name);
        Panel.fillChooser(tGroup, sPanel.groupChoices(), tStep.group);
        tGroup.addEventListener('change', function () {
            change('setProcessingStepsGroup', { layerName: pLayer.name, group: tGroup.value });
        });

        var tType = chooser(tFields, 'Type', 'type', pLayer.name);
        var tTypes = sPanel.typeChoices(tStep.group);
        Panel.fillChooser(tType, tTypes, tStep.type);
        // Nothing to choose: no group, or a group whose only type is the layer's.
        tType.disabled = tStep.group === '' || tTypes.length === 0 ||
            (tTypes.length === 1 && tTypes[0][0] === tStep.type);
        tType.addEventListener('change', function () {
            change('setProcessingStepsType', { layerName: pLayer.name, type: tType.value });
        });

        // A colorant only for a step whose definition has one, or for a layer that has one already.
        var tTakesColorant = sPanel.takesColorant(tStep.group, tStep.type);
        if (tTakesColorant || tStep.colorant !== '') {
            var tColorant = chooser(tFields, 'Colorant', 'colorant', pLayer.name);
            Panel.fillChooser(tColorant, sPanel.colorantChoices(tStep.group, tStep.type), tStep.colorant);
            tColorant.disabled = !tTakesColorant;
            tColorant.addEventListener('change', function () {
                change('setProcessingStepsColorant', { layerName: pLayer.name, colorant: tColorant.value });
            });
        }
        tItem.appendChild(tFields);
        return tItem;
    }

    // The window pushes the changed model; a refused change shows the model as it was.
    function change(pChange, pParameters) {
        sPanel.changeModel(pChange, pParameters).fail(render);
    }

    // The layers' controls are made anew for every model: the keyboard stays on the same control.
    function focusedControl() {
        var tActive = document.activeElement;
        if (!tActive || !tActive.dataset || tActive.layerName === undefined) {
            return null;
        }
        return { layerName: tActive.layerName, role: tActive.dataset.role };
    }

    function restoreFocus(pFocus) {
        if (!pFocus) {
            pFocus = sFocusAfterFix;
        }
        sFocusAfterFix = null;
        if (!pFocus) {
            return;
        }
        var tControls = document.getElementById('layers').querySelectorAll('[data-role]');
        for (var tIndex = 0; tIndex < tControls.length; ++tIndex) {
            if (tControls[tIndex].layerName === pFocus.layerName && tControls[tIndex].dataset.role === pFocus.role) {
                tControls[tIndex].focus();
                return;
            }
        }
    }

    // ---- The selected layer: its alerts, their fixes and selectors, and the fixes for the layer

    function renderDetails() {
        var tDetails = document.getElementById('details');
        var tRequest = ++sDetailsRequest;
        var tAlerts = document.getElementById('alerts');
        var tOperations = document.getElementById('operations');
        tAlerts.textContent = '';
        tOperations.textContent = '';
        tDetails.hidden = sSelected === null;
        if (sSelected === null) {
            return;
        }
        var tLayerName = sSelected;
        var tStatus = document.getElementById('details-status');
        var tPreflight = sPanel.model.preflight;
        tStatus.textContent = tPreflight ? 'Reading the alerts…'
            : 'Run the preflight to see the alerts of this layer.';
        if (tPreflight) {
            sPanel.call(window.nimbrel.trevalis.layer.getAlertInfo({
                reportID: tPreflight.reportID, layerName: tLayerName
            })).done(function (pResult) {
                if (tRequest !== sDetailsRequest) {
                    return;
                }
                var tList = pResult.alerts || [];
                tStatus.textContent = tList.length === 0 ? 'No alerts.' : '';
                tList.forEach(function (pAlert) { tAlerts.appendChild(alertItem(pAlert)); });
            });
        }
        sPanel.call(window.nimbrel.processingSteps.layer.getOperationInfo({
            documentID: documentID(), layerName: tLayerName
        })).done(function (pResult) {
            if (tRequest !== sDetailsRequest || !(pResult.operations || []).length) {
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
                sPanel.call(window.nimbrel.trevalis.performSelector({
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
        sPanel.call(window.nimbrel.trevalis.performAction({ documentID: documentID(), actionInstanceID: pInstanceID }))
            .always(readModel);
    }

    function readModel() {
        sPanel.readModel();
    }

    // ---- The panel's own buttons

    function start() {
        sPanel = new Panel.Panel({ extensionID: 'com.nimbrel.illustrator.sorvanta.processingsteps', onModel: onModel });
        document.getElementById('preflight').addEventListener('click', function () { sPanel.doAction('preflight'); });
        document.getElementById('standard-layer-names').addEventListener('click', function () {
            sPanel.doAction('setStandardLayerNames');
        });
        document.getElementById('standard-colorants').addEventListener('click', function () {
            sPanel.doAction('setStandardColorants');
        });
        document.getElementById('fix-all').addEventListener('click', function () {
            sPanel.call(window.nimbrel.trevalis.performAllActions({ documentID: documentID() })).always(readModel);
        });
        sPanel.start();
    }

    start();
}());
