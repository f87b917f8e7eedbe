// The keys of a text document's attributes and of the data options handed to its readers and writers, and the
// document types that the data options name.
#pragma once

#include <Platform/KyString.h>

PX_BEGIN_C

/// Document attributes; every value is a string.
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeTitleKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeCompanyNameKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeSubjectKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeAuthorKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeKeywordsKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeCommentKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeEditorKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeCreationTimeKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeModificationTimeKey;
PLEXA_EXPORT extern const KyStringRef kRUVDocumentAttributeCopyrightKey;

/// Data options: a document type below, and a number holding a 32-bit text encoding.
PLEXA_EXPORT extern const KyStringRef kRUVDataOptionDocumentTypeKey;
PLEXA_EXPORT extern const KyStringRef kRUVDataOptionCharacterEncodingKey;

PLEXA_EXPORT extern const KyStringRef kRUVPlainTextDocumentType;
PLEXA_EXPORT extern const KyStringRef kRUVZOREDocumentType;
PLEXA_EXPORT extern const KyStringRef kRUVRTFDocumentType;
PLEXA_EXPORT extern const KyStringRef kRUVRTFDDocumentType;
PLEXA_EXPORT extern const KyStringRef kRUVMovellaDocumentType;

PX_END_C
