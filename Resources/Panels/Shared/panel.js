// What the plug-in's panel pages share: the start of a page's connection to the plug-in, the model that the
// plug-in pushes to the page, calls with their failures and warnings shown in the panel, translated names, and
// small helpers that build the page's elements. Every text that comes from the plug-in (names from the document,
// translations, messages) is set as text, never as markup.
// Needs jQuery ($.Deferred) and the runtime's page object window.__adobe_cep__.
(function () {
    'use strict';

    var kAPIExtensionID = 'com.nimbrel.illustrator.NimbrelSorvanta.api';
    var kCallEvent = 'com.nimbrel.csxs.events.callAPIFunction';
    var kResultEvent = 'com.nimbrel.csxs.events.callAPIFunctionResult';
    var kDialogEvent = 'com.nimbrel.csxs.events.dialog';
    var kWindowReadyEvent = 'com.nimbrel.csxs.events.WindowReady';
    var kWindowLoadedEvent = 'com.nimbrel.csxs.events.WindowLoaded';
    var kStepsContext = 'com.nimbrel.artmetadata.processingsteps';
    var kNotLocalized = 'NOT LOCALIZED: ';
    // The plug-in answers no call before the host has set up the panel runtime: ask again until it does.
    var kRetryMilliseconds = 2000;

    function parseData(pData) {
        if (typeof pData !== 'string') {
            return pData;
        }
        try {
            return JSON.parse(pData);
        } catch (pError) {
            return undefined;
        }
    }

    function randomText() {
        var tWords = window.crypto.getRandomValues(new Uint32Array(2));
        return tWords[0].toString(16) + tWords[1].toString(16);
    }

    // ---- Building the page

    // An element with a class and a text; the text is set as text.
    function element(pTag, pClass, pText) {
        var tElement = document.createElement(pTag);
        if (pClass) {
            tElement.className = pClass;
        }
        if (pText !== undefined && pText !== null) {
            tElement.textContent = String(pText);
        }
        return tElement;
    }

    // Fills a chooser with [value, label] pairs and selects `pValue`, which is added when it is missing; with
    // `pShowMissing` such a value is only shown, not offered (its option cannot be chosen). A chooser that has
    // the keyboard is left as it is: rebuilding it under the user would end a type-ahead or a held arrow key.
    // The page fills it again when it loses the keyboard. Answers whether it was filled.
    function fillChooser(pSelect, pChoices, pValue, pShowMissing) {
        if (pSelect === document.activeElement) {
            return false;
        }
        var tChoices = pChoices.slice();
        var tKnown = tChoices.some(function (pChoice) { return pChoice[0] === pValue; });
        if (!tKnown && pValue !== undefined && pValue !== null) {
            tChoices.push([pValue, pValue, Boolean(pShowMissing)]);
        }
        var tOptions = pSelect.options;
        var tSame = tOptions.length === tChoices.length && tChoices.every(function (pChoice, pIndex) {
            return tOptions[pIndex].value === pChoice[0] && tOptions[pIndex].textContent === pChoice[1] &&
                tOptions[pIndex].disabled === Boolean(pChoice[2]);
        });
        if (!tSame) {
            pSelect.textContent = '';
            tChoices.forEach(function (pChoice) {
                var tOption = element('option', null, pChoice[1]);
                tOption.value = pChoice[0];
                tOption.disabled = Boolean(pChoice[2]);
                pSelect.appendChild(tOption);
            });
        }
        pSelect.value = pValue === undefined || pValue === null ? '' : pValue;
        return true;
    }

    function severityBadge(pSeverity) {
        return element('span', 'severity severity-' + String(pSeverity).replace(/[^A-Za-z]/g, ''), pSeverity);
    }

    // ---- The panel

    // The severities of messages that a successful call shows too.
    var kShownOnSuccess = ['fatal', 'severe', 'error', 'warning'];

    // One panel page. pOptions: extensionID, and onModel(model), called with every model the plug-in pushes or
    // the page reads. Adds to the top of the page's <main> the messages of calls (#messages), those of failed
    // calls and the errors and warnings of successful ones, and what the page waits for (#status). The messages
    // stay at the top of the visible area however far the page is scrolled (panel.css); the control that has
    // the keyboard is kept clear of them.
    function Panel(pOptions) {
        this.extensionID = pOptions.extensionID;
        this.onModel = pOptions.onModel;
        this.dialogID = null;
        this.model = null;
        this.labels = {}; // processing-step names to their translations

        var tSelf = this;
        var tMain = document.querySelector('main');
        this.statusElement = element('p', 'status');
        this.statusElement.id = 'status';
        this.statusElement.setAttribute('role', 'status');
        tMain.insertBefore(this.statusElement, tMain.firstChild);
        this.messagesElement = element('div', 'messages');
        this.messagesElement.id = 'messages';
        this.messagesElement.setAttribute('role', 'alert');
        this.messagesElement.hidden = true;
        this.messagesElement.appendChild(element('ul'));
        this.messagesSource = null; // the control that raised the messages shown
        var tDismiss = element('button', null, 'Dismiss');
        tDismiss.type = 'button';
        tDismiss.addEventListener('click', function () { tSelf.dismissMessages(); });
        this.messagesElement.appendChild(tDismiss);
        tMain.insertBefore(this.messagesElement, tMain.firstChild);
        document.addEventListener('focusin', function () { tSelf.keepFocusClear(); });
    }

    Panel.prototype.setStatus = function (pText) {
        this.statusElement.textContent = pText || '';
        this.statusElement.hidden = !pText;
    };

    // Listens for the models of this panel, loads the plug-in's script and reports the window ready.
    Panel.prototype.start = function () {
        var tSelf = this;
        var tCEP = window.__adobe_cep__;
        tCEP.addEventListener(kDialogEvent, function (pEvent) {
            // Every panel hears every push; each takes its own.
            if (pEvent.extensionId !== tSelf.extensionID) {
                return;
            }
            var tData = parseData(pEvent.data);
            if (!tData || tData.event !== 'modelChanged' || !tData.data) {
                return;
            }
            tSelf.dialogID = tData.data.dialogID;
            tSelf.setModel(tData.data.model);
        });
        this.windowEvent(kWindowLoadedEvent);
        this.setStatus('Waiting for the plug-in…');
        loadScript().done(function () {
            tSelf.setStatus(tSelf.model ? '' : 'Waiting for the document…');
            tSelf.windowEvent(kWindowReadyEvent);
        }).fail(function (pResult) {
            tSelf.setStatus('The panel cannot talk to the plug-in.');
            tSelf.showFailure(pResult);
        });
    };

    Panel.prototype.windowEvent = function (pType) {
        window.__adobe_cep__.dispatchEvent({
            type: pType, scope: 'APPLICATION', appId: 'ILST', extensionId: this.extensionID, data: ''
        });
    };

    Panel.prototype.setModel = function (pModel) {
        if (pModel === null || typeof pModel !== 'object') {
            return;
        }
        this.model = pModel;
        this.setStatus('');
        this.onModel(pModel);
    };

    // A call through the plug-in's script: its failure, and the errors and warnings that come back with its
    // success, are shown in the panel. `pOwnFailure(result)`, when given, may take a failure on itself by
    // answering true; nothing is shown for it then. Answers the deferred's promise.
    Panel.prototype.call = function (pDeferred, pOwnFailure) {
        var tSelf = this;
        var tSource = document.activeElement;
        return pDeferred.done(function (pResult) {
            var tMessages = pResult && Array.isArray(pResult.messages) ? pResult.messages : [];
            tMessages = tMessages.filter(function (pMessage) {
                return pMessage && kShownOnSuccess.indexOf(pMessage.severity) >= 0;
            });
            if (tMessages.length > 0) {
                tSelf.showMessages(tMessages, tSource);
            }
        }).fail(function (pResult) {
            if (!pOwnFailure || !pOwnFailure(pResult)) {
                tSelf.showFailure(pResult, tSource);
            }
        }).promise();
    };

    Panel.prototype.changeModel = function (pChange, pParameters) {
        return this.call(window.nimbrel.dialog.changeModel({
            dialogID: this.dialogID, change: pChange, parameters: pParameters
        }));
    };

    Panel.prototype.doAction = function (pAction) {
        return this.call(window.nimbrel.dialog.doAction({ dialogID: this.dialogID, action: pAction, parameters: {} }));
    };

    // Reads the model again: after calls that change the document but push nothing.
    Panel.prototype.readModel = function () {
        var tSelf = this;
        return this.call(window.nimbrel.dialog.getModel({ dialogID: this.dialogID })).done(function (pResult) {
            tSelf.setModel(pResult.model);
        });
    };

    // Shows the messages of a failed call (or its error when it has none), as text. `pSource`: the control
    // that raised them, where the keyboard goes back when they are dismissed (the focused one when not given).
    Panel.prototype.showFailure = function (pResult, pSource) {
        var tMessages = pResult && Array.isArray(pResult.messages) ? pResult.messages : [];
        if (tMessages.length === 0) {
            var tError = pResult && typeof pResult === 'object' ? pResult.error : pResult;
            tMessages = [{ description: tError || 'The call failed.' }];
        }
        this.showMessages(tMessages, pSource);
    };

    // Shows messages ({severity, description or type}) in place of those shown, as text.
    Panel.prototype.showMessages = function (pMessages, pSource) {
        var tList = this.messagesElement.querySelector('ul');
        tList.textContent = '';
        pMessages.forEach(function (pMessage) {
            var tItem = element('li');
            if (pMessage.severity) {
                tItem.appendChild(severityBadge(pMessage.severity));
                tItem.appendChild(document.createTextNode(' '));
            }
            tItem.appendChild(document.createTextNode(pMessage.description || pMessage.type || ''));
            tList.appendChild(tItem);
        });
        var tSource = pSource === undefined ? document.activeElement : pSource;
        this.messagesSource = tSource && tSource !== document.body ? tSource : null;
        this.messagesElement.hidden = false;
        this.keepFocusClear();
    };

    // While messages are shown, scrolls the control that has the keyboard, with its focus ring, out from under
    // them.
    var kFocusRing = 6;
    Panel.prototype.keepFocusClear = function () {
        var tActive = document.activeElement;
        if (this.messagesElement.hidden || !tActive || tActive === document.body ||
            this.messagesElement.contains(tActive)) {
            return;
        }
        var tCovered = this.messagesElement.getBoundingClientRect().bottom + kFocusRing -
            tActive.getBoundingClientRect().top;
        if (tCovered > 0) {
            window.scrollBy(0, -tCovered);
        }
    };

    // Hides the messages; the keyboard goes back to the control that raised them or, when that is gone or
    // disabled, to the first control of the page that takes it.
    Panel.prototype.dismissMessages = function () {
        var tSource = this.messagesSource;
        this.messagesSource = null;
        this.messagesElement.hidden = true;
        if (!usable(tSource)) {
            tSource = Array.prototype.filter.call(
                document.querySelectorAll('main button, main select, main input'), usable)[0];
        }
        if (tSource) {
            tSource.focus();
        }
    };

    // Whether a control is in the page, shown and enabled.
    function usable(pControl) {
        return Boolean(pControl && pControl.isConnected && !pControl.disabled && pControl.getClientRects().length > 0);
    }

    // ---- Processing-step choices
    // Groups and their types are read once per page, definitions once per step, colorants once per document;
    // names are shown translated where a translation exists.

    function stepKey(pGroup, pType) {
        return pGroup + '\n' + pType;
    }

    function has(pObject, pKey) {
        return Object.prototype.hasOwnProperty.call(pObject, pKey);
    }

    // A promise that is resolved when `pPromise` is settled either way.
    function settled(pPromise) {
        var tDone = $.Deferred();
        pPromise.always(function () { tDone.resolve(); });
        return tDone.promise();
    }

    // Reads what choosers for these steps ([{group, type}]) of the document need and is not known yet; `pDone`
    // runs when everything is there (failed reads show their messages and leave their choices empty).
    Panel.prototype.readChoices = function (pSteps, pDocumentID, pDone) {
        var tSelf = this;
        var tNimbrel = window.nimbrel;
        var tReading = [];
        if (this.groups === undefined) {
            this.groups = [];
            this.types = {};
            this.definitions = {};
            tReading.push(this.call(tNimbrel.artMetadata.getProcessingStepGroups({}))
                .done(function (pResult) { tSelf.groups = pResult.groups || []; }));
        }
        pSteps.forEach(function (pStep) {
            if (!pStep.group) {
                return;
            }
            if (!has(tSelf.types, pStep.group)) {
                tSelf.types[pStep.group] = [];
                tReading.push(tSelf.call(tNimbrel.artMetadata.getProcessingStepTypes({ group: pStep.group }))
                    .done(function (pResult) { tSelf.types[pStep.group] = pResult.types || []; }));
            }
            var tKey = stepKey(pStep.group, pStep.type || '');
            if (!has(tSelf.definitions, tKey)) {
                tSelf.definitions[tKey] = null;
                tReading.push(tSelf.call(tNimbrel.artMetadata.getProcessingStepInfo({
                    group: pStep.group, type: pStep.type || ''
                })).done(function (pResult) { tSelf.definitions[tKey] = pResult.info || null; }));
            }
        });
        if (pDocumentID && this.colorantsOf !== pDocumentID) {
            this.colorantsOf = pDocumentID;
            this.colorants = [];
            tReading.push(this.call(tNimbrel.document.getColorants({ documentID: pDocumentID }))
                .done(function (pResult) { tSelf.colorants = pResult.colorants || []; }));
        }
        $.when.apply($, tReading.map(settled)).done(function () {
            var tNames = tSelf.groups.slice();
            Object.keys(tSelf.types).forEach(function (pGroup) { tNames = tNames.concat(tSelf.types[pGroup]); });
            // The colorants that definitions name (GWG__Default) have descriptions of their own.
            Object.keys(tSelf.definitions).forEach(function (pKey) {
                var tDefinition = tSelf.definitions[pKey];
                if (tDefinition && typeof tDefinition.colorant === 'string') {
                    tNames.push(tDefinition.colorant);
                }
            });
            tSelf.translate(tNames, pDone);
        });
    };

    // The definition of a step as the catalogue gives it, or null.
    Panel.prototype.definition = function (pGroup, pType) {
        return (this.definitions && this.definitions[stepKey(pGroup, pType)]) || null;
    };

    // [value, label] pairs for the choosers of a step.
    Panel.prototype.groupChoices = function () {
        var tSelf = this;
        return [['', 'No processing step']].concat((this.groups || []).map(function (pGroup) {
            return [pGroup, tSelf.label(pGroup)];
        }));
    };

    Panel.prototype.typeChoices = function (pGroup) {
        var tSelf = this;
        var tTypes = pGroup && this.types && has(this.types, pGroup) ? this.types[pGroup] : [];
        return tTypes.map(function (pType) { return [pType, pType === '' ? '—' : tSelf.label(pType)]; });
    };

    // The document's colorants, led by the definition's own when the document lacks it.
    Panel.prototype.colorantChoices = function (pGroup, pType) {
        var tSelf = this;
        var tNames = (this.colorants || []).slice();
        var tDefinition = this.definition(pGroup, pType);
        if (tDefinition && tDefinition.colorant !== undefined && tNames.indexOf(tDefinition.colorant) < 0) {
            tNames.unshift(tDefinition.colorant);
        }
        return tNames.map(function (pName) { return [pName, tSelf.label(pName)]; });
    };

    // Whether the step's definition has a colorant, that is whether the step takes one.
    Panel.prototype.takesColorant = function (pGroup, pType) {
        var tDefinition = this.definition(pGroup, pType);
        return Boolean(tDefinition && tDefinition.colorant !== undefined);
    };

    // Translations of processing-step groups, types and colorants; a name without one shows as it is.
    Panel.prototype.label = function (pName) {
        return has(this.labels, pName) ? this.labels[pName] : pName;
    };

    // Asks for the translations of the names not asked for yet; `pDone` runs when they are known.
    Panel.prototype.translate = function (pNames, pDone) {
        var tSelf = this;
        var tNew = pNames.filter(function (pName) { return pName !== '' && !has(tSelf.labels, pName); });
        if (tNew.length === 0) {
            pDone();
            return;
        }
        tNew.forEach(function (pName) { tSelf.labels[pName] = pName; });
        window.nimbrel.localization.localizeMany({
            localizeThis: tNew.map(function (pName) { return { keyword: pName, context: kStepsContext }; })
        }).done(function (pResult) {
            (pResult.localized || []).forEach(function (pText, pIndex) {
                if (typeof pText === 'string' && pText !== '' && pText.indexOf(kNotLocalized) !== 0) {
                    tSelf.labels[tNew[pIndex]] = pText;
                }
            });
        }).always(pDone);
    };

    // ---- The plug-in's script

    // Asks the plug-in for its generated script and runs it: afterwards window.nimbrel holds the panel
    // functions. Answers a promise, rejected with the call result when the plug-in refuses.
    function loadScript() {
        var tDeferred = $.Deferred();
        var tCEP = window.__adobe_cep__;
        var tCallID = 'illustrator.getJavaScriptWrapper_' + randomText();
        var tTimer = null;
        function listener(pEvent) {
            if (pEvent.appId !== tCallID) {
                return;
            }
            tCEP.removeEventListener(kResultEvent, listener);
            window.clearInterval(tTimer);
            var tResult = parseData(pEvent.data);
            if (!tResult || tResult.success !== true || typeof tResult.javascript !== 'string') {
                tDeferred.reject(tResult || 'The plug-in sent no script.');
                return;
            }
            try {
                // Indirect: the script runs in the page's global scope.
                (0, eval)(tResult.javascript);
                tDeferred.resolve();
            } catch (pError) {
                tDeferred.reject('The plug-in\'s script failed: ' + pError.message);
            }
        }
        function ask() {
            tCEP.dispatchEvent({
                type: kCallEvent, scope: 'APPLICATION', appId: 'ILST', extensionId: kAPIExtensionID,
                data: JSON.stringify({
                    'function': 'illustrator.getJavaScriptWrapper',
                    callID: tCallID,
                    parameters: { documentation: false }
                })
            });
        }
        tCEP.addEventListener(kResultEvent, listener);
        ask();
        tTimer = window.setInterval(ask, kRetryMilliseconds);
        return tDeferred.promise();
    }

    window.NimbrelPanel = {
        Panel: Panel,
        element: element,
        fillChooser: fillChooser,
        severityBadge: severityBadge
    };
}());
