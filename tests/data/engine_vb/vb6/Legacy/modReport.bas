Attribute VB_Name = "modReport"
Option Explicit

' 帳票の作成 (社内の古い書式)
Private mlng頁 As Long
Private mstr見出し As String

    ' 売上の一覧を印刷する
    Public Sub 売上一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "売上一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 売上行(lng行)
        Next
    End Sub

	Private Function 売上行(ByVal lng行 As Long) As String
		売上行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Public Property Get 売上頁() As Long: 売上頁 = mlng頁: End Property

    ' 仕入の一覧を印刷する
    Public Sub 仕入一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "仕入一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 仕入行(lng行)
        Next
    End Sub

	Private Function 仕入行(ByVal lng行 As Long) As String
		仕入行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Friend Static Function 仕入件数 () As Long
    仕入件数 = 仕入件数 + 1
  End Function

    ' 在庫の一覧を印刷する
    Public Sub 在庫一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "在庫一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 在庫行(lng行)
        Next
    End Sub

	Private Function 在庫行(ByVal lng行 As Long) As String
		在庫行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

  Public Property Let 在庫頁(ByVal lngValue As Long)
      mlng頁 = lngValue
  End Property

    ' 顧客の一覧を印刷する
    Public Sub 顧客一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "顧客一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 顧客行(lng行)
        Next
    End Sub

	Private Function 顧客行(ByVal lng行 As Long) As String
		顧客行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Public Property Get 顧客頁() As Long: 顧客頁 = mlng頁: End Property

    ' 請求の一覧を印刷する
    Public Sub 請求一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "請求一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 請求行(lng行)
        Next
    End Sub

	Private Function 請求行(ByVal lng行 As Long) As String
		請求行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Friend Static Function 請求件数 () As Long
    請求件数 = 請求件数 + 1
  End Function

    ' 入金の一覧を印刷する
    Public Sub 入金一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "入金一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 入金行(lng行)
        Next
    End Sub

	Private Function 入金行(ByVal lng行 As Long) As String
		入金行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

  Public Property Let 入金頁(ByVal lngValue As Long)
      mlng頁 = lngValue
  End Property

    ' 支払の一覧を印刷する
    Public Sub 支払一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "支払一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 支払行(lng行)
        Next
    End Sub

	Private Function 支払行(ByVal lng行 As Long) As String
		支払行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Public Property Get 支払頁() As Long: 支払頁 = mlng頁: End Property

    ' 経費の一覧を印刷する
    Public Sub 経費一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "経費一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 経費行(lng行)
        Next
    End Sub

	Private Function 経費行(ByVal lng行 As Long) As String
		経費行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Friend Static Function 経費件数 () As Long
    経費件数 = 経費件数 + 1
  End Function

    ' 給与の一覧を印刷する
    Public Sub 給与一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "給与一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 給与行(lng行)
        Next
    End Sub

	Private Function 給与行(ByVal lng行 As Long) As String
		給与行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

  Public Property Let 給与頁(ByVal lngValue As Long)
      mlng頁 = lngValue
  End Property

    ' 税金の一覧を印刷する
    Public Sub 税金一覧印刷(ByVal lng年 As Long, ByVal lng月 As Long)
        Dim lng行 As Long
        If lng月 < 1 Or lng月 > 12 Then
            Exit Sub
        End If
        mstr見出し = "税金一覧: End Sub " & lng年
        For lng行 = 1 To 40
            Printer.Print 税金行(lng行)
        Next
    End Sub

	Private Function 税金行(ByVal lng行 As Long) As String
		税金行 = Format$(lng行, "000") & ": " & mstr見出し
	End Function

Public Property Get 税金頁() As Long: 税金頁 = mlng頁: End Property

Sub 終了処理()
    Printer.EndDoc
End Sub
